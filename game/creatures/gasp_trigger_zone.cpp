// GaspTriggerZone: a typewriter on the replaced label is given the replacement as its own text
// before it restarts; otherwise its restart would type its old text over the replacement.
#include "game/creatures/gasp_trigger_zone.h"

#include "core/engine.h"
#include "game/presentation/typewriter_effect.h"
#include "physics/collider.h"
#include "ui/text.h"

using namespace engine;

// Fires once, when an object tagged "Player" enters, and then carries out a set of optional
// changes to labels and objects. OnStart hides what is to be revealed; OnTriggerEnter shows it,
// restarts the typing, swaps a label's text and removes an object. Each reference is tested on its
// own, so a zone may use just some of them.
void GaspTriggerZone::Describe(Schema<GaspTriggerZone>& s) {
  s.group("Display Texts");
  s.field("textObject", &GaspTriggerZone::textObject)
      .doc("first message label, hidden until the zone fires (optional)");
  s.field("textObject2", &GaspTriggerZone::textObject2)
      .doc("second message label, hidden until the zone fires (optional)");
  s.group("Replacement Text");
  s.field("textToChange", &GaspTriggerZone::textToChange).doc("a label whose text is replaced (optional)");
  s.field("replacementText", &GaspTriggerZone::replacementText).doc("the new text for textToChange");
  s.group("Object Control");
  s.field("objectToActivate", &GaspTriggerZone::objectToActivate)
      .doc("hidden until the zone fires, then shown (optional)");
  s.field("objectToDestroy", &GaspTriggerZone::objectToDestroy)
      .doc("destroyed when the zone fires (optional)");
  s.state("triggered", &GaspTriggerZone::triggered).doc("the zone has fired (it fires once)");
  s.state("objectActivated", &GaspTriggerZone::objectActivated).doc("objectToActivate was shown");
}
GLOAM_REGISTER(GaspTriggerZone)

void GaspTriggerZone::OnStart() {
  if (textObject) textObject->SetActive(false);
  if (textObject2) textObject2->SetActive(false);
  if (objectToActivate) objectToActivate->SetActive(false);
}

namespace {
void ShowAndType(SceneObject& o) {
  o.SetActive(true);
  // A label without a typewriter is simply shown with the text it already has.
  if (auto* typewriter = o.Get<TypewriterEffect>()) typewriter->StartTyping();
}
}  // namespace

void GaspTriggerZone::OnTriggerEnter(Collider& other) {
  // Other objects return before the flag is set, so they do not use up the zone's single firing.
  if (!other.object().CompareTag("Player") || triggered) return;
  triggered = true;
  if (textObject) ShowAndType(*textObject);
  if (textObject2) ShowAndType(*textObject2);
  if (textToChange) {
    // The text is set directly as well, so a label without a typewriter still gets the
    // replacement.
    textToChange->text = replacementText;
    if (auto* typewriter = textToChange->object().Get<TypewriterEffect>()) {
      typewriter->fullText = replacementText;
      typewriter->StartTyping();
    }
  }
  // objectActivated is set only when there was an object to show, so it can stay false after the
  // zone has fired; fired() reads triggered instead.
  if (!objectActivated && objectToActivate) {
    objectToActivate->SetActive(true);
    objectActivated = true;
  }
  if (objectToDestroy) Destroy(objectToDestroy.get());
}
