// The looking-at prompt and the refusal line shared by the doors and boards that want an item.
#include "game/items/item_prompt.h"

#include "core/time.h"
#include "ui/button.h"
#include "ui/text.h"

using namespace engine;

namespace items {

void FollowPrompt(Text& label, Button& button, bool looking, const std::string& message) {
  if (looking) {
    if (label.text != message) label.text = message;
  } else {
    label.text.clear();
  }
  label.object().SetActive(true);
  button.object().SetActive(looking);
}

Sequence ShowFeedback(Ref<Text> line, std::string message, float seconds) {
  if (!line || line->object().activeSelf()) co_return;
  line->text = message;
  line->object().SetActive(true);
  co_await Seconds{seconds};
  if (line) line->object().SetActive(false);
}

}  // namespace items
