// ApplicationManager: asks the host to end the run after this frame.
#include "game/flow/application_manager.h"

#include "core/engine.h"

void ApplicationManager::Describe(engine::Schema<ApplicationManager>& s) { s.op("Quit", &ApplicationManager::Quit); }
GLOAM_REGISTER(ApplicationManager)

void ApplicationManager::Quit() { engine::Engine::Current().quitRequested = true; }
