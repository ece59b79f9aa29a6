// DummyScript: an empty component; some objects carry it and it does nothing at any point.
#pragma once
#include "content/schema.h"

class DummyScript : public engine::Component {
  GLOAM_COMPONENT(DummyScript, engine::Component)
 public:
  static void Describe(engine::Schema<DummyScript>&) {}
};
