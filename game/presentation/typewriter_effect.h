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
  engine::Ref<engine::Text> textComponent;
  std::string fullText;
  float typingSpeed = 0.05f;
  bool autoDelete = false;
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
  bool typing_ = false;
};
