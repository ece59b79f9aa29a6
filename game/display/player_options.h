// The settings players of a dark game on a phone reach for first, each under its own key in the
// settings store and applied at once: brightness (a gamma on the finished picture), the master,
// effects and ambience volumes, captions and invert look; and whether the first run's brightness
// calibration was done.
#pragma once
#include "content/codecs.h"
#include "content/schema.h"

// The settings that are a number, with a slider each.
enum class PlayerOption { Brightness, MasterVolume, EffectsVolume, AmbienceVolume };
// The settings that are on or off, with a toggle each.
enum class PlayerSwitch { Captions, InvertLook };
template <>
struct engine::EnumNames<PlayerOption> {
  static const std::vector<std::pair<const char*, PlayerOption>>& values();
};
template <>
struct engine::EnumNames<PlayerSwitch> {
  static const std::vector<std::pair<const char*, PlayerSwitch>>& values();
};

class PlayerOptions {
 public:
  static constexpr const char* CalibratedKey = "BrightnessCalibrated";
  // "Brightness", "MasterVolume", "EffectsVolume", "AmbienceVolume" (floats); "Captions",
  // "InvertLook" (integers, 1 = on).
  static const char* Key(PlayerOption o);
  static const char* Key(PlayerSwitch s);
  // Brightness 1 (the picture as drawn), volumes 1; captions and invert look off.
  static float Default(PlayerOption o);
  static bool Default(PlayerSwitch s) { return false; }

  // Reads every key and applies it: the brightness to the screen, the volumes to the listener.
  // Missing keys give the defaults; stored values out of range are brought into it.
  static void Load();
  // The value in force now.
  static float Get(PlayerOption o);
  static bool Get(PlayerSwitch s);
  // Applies `value` at once, stores it and saves the store.
  static void Set(PlayerOption o, float value);
  static void Set(PlayerSwitch s, bool on);

  // The first run's calibration: shown until it has been confirmed once on this install.
  static bool Calibrated();
  static void SetCalibrated();

 private:
  static inline bool switches_[2] = {false, false};
};

// Applies the stored options as its object is created (the menu, the settings screen and the
// level carry one, so a scene started on its own has them too).
class OptionsLoader : public engine::Component {
  GLOAM_COMPONENT(OptionsLoader, engine::Component)
 public:
  static void Describe(engine::Schema<OptionsLoader>& s) {}
  void OnCreate() override { PlayerOptions::Load(); }
};
