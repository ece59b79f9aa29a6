// TypewriterEffect: each step appends to whatever the label shows then, so another writer's text
// stays until the next restart.
#include "game/presentation/typewriter_effect.h"

#include "ui/text.h"

using namespace engine;

void TypewriterEffect::Describe(Schema<TypewriterEffect>& s) {
  s.group("Text Settings");
  s.field("textComponent", &TypewriterEffect::textComponent).doc("the label typed into").required();
  s.field("fullText", &TypewriterEffect::fullText)
      .doc("the text typed (UTF-8; mark-up is typed like any other text)");
  s.field("typingSpeed", &TypewriterEffect::typingSpeed).doc("wait after each character").min(0).unit("s");
  s.group("Auto Delete Settings");
  s.field("autoDelete", &TypewriterEffect::autoDelete).doc("clear the label after typing");
  s.field("deleteAfterSeconds", &TypewriterEffect::deleteAfterSeconds)
      .doc("further wait after the last character's own wait before the label is cleared")
      .min(0)
      .unit("s");
  s.state("typing", &TypewriterEffect::typing_).doc("letters are still being added");
  s.op("StartTyping", &TypewriterEffect::StartTyping);
}
GLOAM_REGISTER(TypewriterEffect)

void TypewriterEffect::OnStart() { StartTyping(); }

// Deactivation ends the typing sequence without letting it finish.
void TypewriterEffect::OnDisable() {
  if (!object().activeInHierarchy()) typing_ = false;
}

void TypewriterEffect::StartTyping() {
  StopSequence(typingRoutine_);
  typing_ = false;
  typingRoutine_ = StartSequence(TypeText());
}

namespace {
// Bytes in the UTF-8 character that starts with `lead`; a stray byte counts as one character so
// broken text still types out (the label shows it as it would have anyway).
size_t CharLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}
}  // namespace

Sequence TypewriterEffect::TypeText() {
  typing_ = true;
  Text* label = textComponent.get();
  if (label) label->text.clear();
  const std::string text = fullText;
  for (size_t i = 0; i < text.size();) {
    size_t n = CharLength(static_cast<unsigned char>(text[i]));
    for (size_t k = 1; k < n; ++k)
      if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) n = k;
    if ((label = textComponent.get())) label->text.append(text, i, n);
    i += n;
    co_await Seconds{typingSpeed};
  }
  typing_ = false;
  if (!autoDelete) co_return;
  co_await Seconds{deleteAfterSeconds};
  if ((label = textComponent.get())) label->text.clear();
}
