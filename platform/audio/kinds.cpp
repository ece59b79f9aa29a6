// The audio facility's kinds and world.
#include "audio/kinds.h"

#include "audio/audio_listener.h"
#include "audio/audio_room.h"
#include "audio/audio_source.h"
#include "content/kinds.h"

namespace engine {

void RegisterAudioWorld();

void RegisterAudio() {
  RegisterContent();
  RegisterAudioWorld();
  Kinds::Add<AudioSource>();
  Kinds::Add<AudioListener>();
  Kinds::Add<AudioRoom>();
  Kinds::Add<AudioDoor>();
}

}  // namespace engine
