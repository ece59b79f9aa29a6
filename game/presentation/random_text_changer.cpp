// RandomTextChanger: draws from the engine's seeded generator, so a seeded run shows the same tip.
#include "game/presentation/random_text_changer.h"

#include "core/log.h"
#include "core/random.h"
#include "ui/text.h"

using namespace engine;

void RandomTextChanger::Describe(Schema<RandomTextChanger>& s) {
  s.field("textOptions", &RandomTextChanger::textOptions);
  s.state("shownIndex", &RandomTextChanger::shownIndex_);
}
GLOAM_REGISTER(RandomTextChanger)

void RandomTextChanger::OnStart() {
  textDisplay = Get<Text>();
  if (textOptions.empty()) return;
  if (!textDisplay) {
    Log::Warning("RandomTextChanger on " + object().path() + " has no Text label to show a tip on");
    return;
  }
  shownIndex_ = Random::Range(0, static_cast<int>(textOptions.size()));
  textDisplay->text = textOptions[shownIndex_];
}
