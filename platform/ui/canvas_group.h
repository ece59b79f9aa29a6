// CanvasGroup: a shared opacity and interaction switches over an object and its descendants.
#pragma once
#include "content/schema.h"

namespace engine {

class CanvasGroup : public Component {
  GLOAM_COMPONENT(CanvasGroup, Component)
 public:
  /// opacity multiplied into every graphic below [0..1]
  float alpha = 1;
  /// controls below react to presses
  bool interactable = true;
  /// graphics below can be hit by pointers
  bool blocksRaycasts = true;
  /// start afresh instead of combining with groups above
  bool ignoreParentGroups = false;

  static void Describe(Schema<CanvasGroup>& s);
};

}  // namespace engine
