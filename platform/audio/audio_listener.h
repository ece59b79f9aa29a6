// AudioListener: the ears, usually on the main camera; positional sound is heard from here.
#pragma once
#include "core/object.h"

namespace engine {

template <class T>
class Schema;

class AudioListener : public Component {
  GLOAM_COMPONENT(AudioListener, Component)
 public:
  // Global listener pause: while true every source holds its playback position (and keeps its
  // playing flag); clearing it resumes them where they were. Reset when an engine starts.
  static inline bool pause = false;

  static void Describe(Schema<AudioListener>& s);
};

}  // namespace engine
