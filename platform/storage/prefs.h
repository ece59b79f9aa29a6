// Player settings that outlive the process: ints, floats and strings by key, saved on request.
#pragma once
#include <string>
#include <string_view>

namespace engine {

// A process-wide store, loaded from disk on first use. Changes stay in memory until Save().
// Reading a key of another type yields the default. Thread-safe.
class Prefs {
 public:
  // Folder holding the file; empty = the platform's per-user pref folder. Changing it drops
  // unsaved changes and loads from the new folder on next use.
  static void SetDirectory(std::string dir);
  static std::string FilePath();

  static int GetInt(std::string_view key, int def = 0);
  static float GetFloat(std::string_view key, float def = 0.0f);
  static std::string GetString(std::string_view key, std::string_view def = {});
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Writes the whole store atomically: a crash leaves the old file or the new one.
  static bool Save();
  // Drops unsaved changes and reads the file again.
  static void Reload();
};

}  // namespace engine
