// The prompt of an object that wants an item in the row: while the player is in range the
// looking-at label and the Use button follow the view, and a refusal shows for a while.
#pragma once
#include <string>

#include "core/engine.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace items {

// `message` on the label while looking (the label stays shown, empty otherwise); the button only
// while looking. The label is written only when it changes, so a steady frame allocates nothing.
void FollowPrompt(engine::Text& label, engine::Button& button, bool looking, const std::string& message);

// Shows `message` on `line` for `seconds` of game time; a line already showing is left to finish.
engine::Sequence ShowFeedback(engine::Ref<engine::Text> line, std::string message, float seconds);

}  // namespace items
