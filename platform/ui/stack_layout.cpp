// StackLayout: an element hidden this frame leaves no gap.
#include "ui/stack_layout.h"

#include "ui/rect_transform.h"
#include "ui/text.h"

namespace engine {

// Stacks elements by walking the list with a running bottom edge that only shown elements advance,
// so list order decides the order on screen.
GLOAM_REGISTER(StackLayout)

void StackLayout::Describe(Schema<StackLayout>& s) {
  s.field("elements", &StackLayout::elements).doc("the elements, lowest first");
  s.field("start", &StackLayout::start)
      .doc("where the lowest shown element's bottom edge goes, from the elements' anchors")
      .unit("canvas units");
  s.field("spacing", &StackLayout::spacing).doc("gap between two shown elements").min(0).unit("canvas units");
}

void StackLayout::Arrange() {
  float y = start;
  for (auto& e : elements) {
    if (!e || !e->object().activeInHierarchy()) continue;
    if (const auto* t = e->Get<Text>(); t && t->enabled() && t->text.empty()) continue;
    const float h = e->sizeDelta.y;
    // The position is the pivot's, so the pivot's share of the height is added: start 10, height
    // 20 and pivot 0.5 give 20.
    e->anchoredPosition.y = y + e->pivot.y * h;
    y += h + spacing;
  }
}

}  // namespace engine
