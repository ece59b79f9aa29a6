// PlayerOptions: every write is saved at once, as the original settings are.
#include "game/display/player_options.h"

#include <cmath>

#include "audio/audio_listener.h"
#include "core/screen.h"
#include "storage/prefs.h"

using namespace engine;

// Keeps the player's numeric options and switches in step with the preferences store. The numbers
// live in the screen and the audio listener, so Get reads them back from there and no copy is held
// here; the switches live in the shared switches_ array. Load fills both from the store, and until
// it or Set has run a switch reads as off. Set changes the live value first, then writes and saves
// it.
GLOAM_REGISTER(OptionsLoader)

const std::vector<std::pair<const char*, PlayerOption>>& EnumNames<PlayerOption>::values() {
  static const std::vector<std::pair<const char*, PlayerOption>> v{{"Brightness", PlayerOption::Brightness},
                                                                   {"MasterVolume", PlayerOption::MasterVolume},
                                                                   {"EffectsVolume", PlayerOption::EffectsVolume},
                                                                   {"AmbienceVolume", PlayerOption::AmbienceVolume}};
  return v;
}

const std::vector<std::pair<const char*, PlayerSwitch>>& EnumNames<PlayerSwitch>::values() {
  static const std::vector<std::pair<const char*, PlayerSwitch>> v{{"Captions", PlayerSwitch::Captions},
                                                                   {"InvertLook", PlayerSwitch::InvertLook}};
  return v;
}

const char* PlayerOptions::Key(PlayerOption o) {
  switch (o) {
    case PlayerOption::Brightness: return "Brightness";
    case PlayerOption::MasterVolume: return "MasterVolume";
    case PlayerOption::EffectsVolume: return "EffectsVolume";
    case PlayerOption::AmbienceVolume: return "AmbienceVolume";
  }
  return "";
}

// Whatever is not Captions gets the InvertLook key, so a third switch would share that key until
// it had a case of its own.
const char* PlayerOptions::Key(PlayerSwitch s) { return s == PlayerSwitch::Captions ? "Captions" : "InvertLook"; }

float PlayerOptions::Default(PlayerOption) { return 1.0f; }

namespace {
void Apply(PlayerOption o, float v) {
  switch (o) {
    case PlayerOption::Brightness: Screen::SetBrightness(v); break;
    case PlayerOption::MasterVolume: AudioListener::SetVolume(v); break;
    case PlayerOption::EffectsVolume: AudioListener::SetGroupVolume(AudioGroup::Effects, v); break;
    case PlayerOption::AmbienceVolume: AudioListener::SetGroupVolume(AudioGroup::Ambience, v); break;
  }
}
// Load walks this list, so an option missing from it would keep its stored value unapplied at
// start.
constexpr PlayerOption kOptions[] = {PlayerOption::Brightness, PlayerOption::MasterVolume,
                                     PlayerOption::EffectsVolume, PlayerOption::AmbienceVolume};
}  // namespace

void PlayerOptions::Load() {
  for (PlayerOption o : kOptions) Apply(o, Prefs::GetFloat(Key(o), Default(o)));
  // A switch is on for a stored 1 alone: 0, 2 or -1 load as off, and a missing key falls back to
  // 0. The enum value is the array index, Captions 0 and InvertLook 1.
  for (PlayerSwitch s : {PlayerSwitch::Captions, PlayerSwitch::InvertLook})
    switches_[static_cast<int>(s)] = Prefs::GetInt(Key(s), Default(s) ? 1 : 0) == 1;
}

float PlayerOptions::Get(PlayerOption o) {
  switch (o) {
    case PlayerOption::Brightness: return Screen::brightness();
    case PlayerOption::MasterVolume: return AudioListener::volume();
    case PlayerOption::EffectsVolume: return AudioListener::GroupVolume(AudioGroup::Effects);
    case PlayerOption::AmbienceVolume: return AudioListener::GroupVolume(AudioGroup::Ambience);
  }
  return 1;
}

bool PlayerOptions::Get(PlayerSwitch s) { return switches_[static_cast<int>(s)]; }

void PlayerOptions::Set(PlayerOption o, float value) {
  Apply(o, value);
  // Apply has to come first, since Get returns the live value; read before it, the store would
  // receive the previous setting.
  Prefs::SetFloat(Key(o), Get(o));  // as applied: clamped, never a NaN
  Prefs::Save();
}

void PlayerOptions::Set(PlayerSwitch s, bool on) {
  switches_[static_cast<int>(s)] = on;
  Prefs::SetInt(Key(s), on ? 1 : 0);
  Prefs::Save();
}

bool PlayerOptions::Calibrated() { return Prefs::GetInt(CalibratedKey, 0) == 1; }

void PlayerOptions::SetCalibrated() {
  Prefs::SetInt(CalibratedKey, 1);
  Prefs::Save();
}
