/*
 * Builds the one engine shared by the fuzz targets that call Setup: a function-local static runs
 * the registration and start-up on the first call, and later calls find it done and return.
 */
#include <unistd.h>

#include "fuzz_support.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "content/codecs.h"
#include "content/loader.h"
#include "core/engine.h"
#include "core/log.h"
#include "game/kinds.h"
#include "lights/kinds.h"

namespace engine::fuzz {

void Setup() {
  static const bool done = [] {
    RegisterGame();
    Quorvel::RegisterLights();
    Log::SetTerminalEnabled(false);
    EngineOptions options;
    options.headless = true;
    options.seed = 1, options.seedSet = true;
    // Settings never reach the player's folder; GLOAM_CONTENT_DIR may name a built content folder.
    options.prefsDir = (std::filesystem::temp_directory_path() / ("gloam-fuzz-prefs-" + std::to_string(::getpid()))).string();
    options.contentDir = std::getenv("GLOAM_CONTENT_DIR") ? std::getenv("GLOAM_CONTENT_DIR") : ContentDir();
    InstallContent(options.contentDir);
    // Static too, so the engine outlives this lambda and is still there for later inputs.
    static std::unique_ptr<Engine> engine = std::make_unique<Engine>(options);
    return true;
  }();
  (void)done;
}

}  // namespace engine::fuzz
