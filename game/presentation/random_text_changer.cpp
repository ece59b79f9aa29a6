// RandomTextChanger: draws from the engine's seeded generator, so a seeded run shows the same tip.
#include "game/presentation/random_text_changer.h"

#include "core/log.h"
#include "core/random.h"
#include "ui/text.h"

using namespace engine;

// Chooses one entry of textOptions in OnStart and writes it to the Text on the same object.
void RandomTextChanger::Describe(Schema<RandomTextChanger>& s) {
  s.field("textOptions", &RandomTextChanger::textOptions)
      .doc("candidates, one drawn per scene start; an empty list leaves the label as configured");
  s.state("shownIndex", &RandomTextChanger::shownIndex_)
      .doc("the entry shown; -1 before the first frame or with an empty list");
}
GLOAM_REGISTER(RandomTextChanger)

void RandomTextChanger::OnStart() {
  textDisplay = Get<Text>();
  // Tested before the label, so an object with no options returns without a warning even if it has
  // no Text.
  if (textOptions.empty()) return;
  if (!textDisplay) {
    Log::Warning("RandomTextChanger on " + object().path() + " has no Text label to show a tip on");
    return;
  }
  // Both early returns above leave shownIndex_ at -1, so a value of 0 or more means an entry was
  // put on the label.
  shownIndex_ = Random::Range(0, static_cast<int>(textOptions.size()));
  textDisplay->text = textOptions[shownIndex_];
}
