// StackLayout: places the listed elements one above the other, upwards from `start`, `spacing`
// apart, counting only those shown: an element counts while its object is active and, when it
// carries a text, while that text is not empty. Bottom texts that come and go (a prompt, a thought,
// a caption) so never draw over each other. The elements keep their anchors, pivot and height
// (they need a fixed height: equal y anchors); only their anchored y position is set, each layout
// pass. They may sit in other canvases, as long as those share this one's scale.
#pragma once
#include <vector>

#include "content/schema.h"

namespace engine {

class RectTransform;

class StackLayout : public Component {
  GLOAM_COMPONENT(StackLayout, Component)
 public:
  std::vector<Ref<RectTransform>> elements;
  float start = 0;
  float spacing = 8;

  static void Describe(Schema<StackLayout>& s);
  // Sets the shown elements' positions (the layout pass calls this before it lays out canvases).
  void Arrange();
};

}  // namespace engine
