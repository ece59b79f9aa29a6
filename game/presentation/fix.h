// FIX: an empty component; some objects carry it and it does nothing at any point.
#pragma once
#include "content/schema.h"

class FIX : public engine::Component {
  GLOAM_COMPONENT(FIX, engine::Component)
 public:
  static void Describe(engine::Schema<FIX>&) {}
};
