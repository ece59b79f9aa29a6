// Itemscheck: a diagnostic aid that logs how many scene objects are active when it starts.
#pragma once
#include "content/schema.h"

class Itemscheck : public engine::Component {
  GLOAM_COMPONENT(Itemscheck, engine::Component)
 public:
  static void Describe(engine::Schema<Itemscheck>& s);
  void OnStart() override;

  // Active objects (in the hierarchy) of the current scene and of the objects that survive loads.
  static int CountActiveObjects();
};
