// CanvasGroup: a shared opacity and interaction switches over an object and its descendants.
#pragma once
#include "content/schema.h"

namespace engine {

class CanvasGroup : public Component {
  GLOAM_COMPONENT(CanvasGroup, Component)
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  static void Describe(Schema<CanvasGroup>& s);
};

}  // namespace engine
