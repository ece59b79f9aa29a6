// TypewriterEffect: types a text into an on-screen label one character at a time and can clear it
// a few seconds after the last one.
#pragma once
#include <string>

#include "content/schema.h"

namespace engine {
class Text;
}

class TypewriterEffect : public engine::Component {
  GLOAM_COMPONENT(TypewriterEffect, engine::Component)
 public:
  /// the label typed into
  engine::Ref<engine::Text> textComponent;
  /// the text typed (UTF-8; mark-up is typed like any other text)
  std::string fullText;
  /// wait after each character [s, >= 0]
  float typingSpeed = 0.05f;
  /// clear the label after typing
  bool autoDelete = false;
  /// further wait after the last character's own wait before the label is cleared [s, >= 0]
  float deleteAfterSeconds = 3.0f;

  static void Describe(engine::Schema<TypewriterEffect>& s);
  void OnStart() override;
  void OnDisable() override;

  // Restarts the typing from an empty label; an earlier typing never touches the label again.
  void StartTyping();
  bool typing() const { return typing_; }

 private:
  engine::Sequence TypeText();

  engine::SequenceHandle typingRoutine_;
  /// letters are still being added
  bool typing_ = false;
};
