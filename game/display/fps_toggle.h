// FPSToggle: a counter toggle that only acts on a live counter (nothing is stored without one).
#pragma once
#include "content/schema.h"

namespace engine {
class Toggle;
}

class FPSToggle : public engine::Component {
  GLOAM_COMPONENT(FPSToggle, engine::Component)
 public:
  static void Describe(engine::Schema<FPSToggle>& s);
  void OnStart() override;

 private:
  engine::Ref<engine::Toggle> toggle;
};
