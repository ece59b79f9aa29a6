// Itemscheck: counts objects active in the hierarchy, children included, in every loaded scene.
#include "game/presentation/itemscheck.h"

#include "core/engine.h"
#include "core/log.h"
#include "core/scene.h"

using namespace engine;

void Itemscheck::Describe(Schema<Itemscheck>&) {}
GLOAM_REGISTER(Itemscheck)

int Itemscheck::CountActiveObjects() {
  int count = 0;
  Engine& e = Engine::Current();
  for (Scene* scene : {&e.scene(), &e.persistentScene()})
    for (auto& o : scene->objects())
      if (o->activeInHierarchy() && !o->destroyRequested()) ++count;
  return count;
}

void Itemscheck::OnStart() { Log::Info("Active Objects: " + std::to_string(CountActiveObjects())); }
