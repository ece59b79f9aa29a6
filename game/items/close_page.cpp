// ClosePage: hides its reading panel.
#include "game/items/close_page.h"

using namespace engine;

// Offers one operation, ClosePageUI, which deactivates the panel; pageUI is dereferenced directly,
// so it must be assigned.
void ClosePage::Describe(Schema<ClosePage>& s) {
  s.field("pageUI", &ClosePage::pageUI).doc("the panel it hides").required();
  s.op("ClosePageUI", &ClosePage::ClosePageUI);
}
GLOAM_REGISTER(ClosePage)

void ClosePage::ClosePageUI() { pageUI->SetActive(false); }
