// GameLoader: creates the frame-rate counter from its template when none is alive.
#pragma once
#include "content/codecs.h"
#include "content/loader.h"
#include "content/schema.h"

class GameLoader : public engine::Component {
  GLOAM_COMPONENT(GameLoader, engine::Component)
 public:
  static void Describe(engine::Schema<GameLoader>& s);
  void OnCreate() override;

 private:
  engine::Asset<engine::ObjectTemplate> fpsCounterTemplate;
};
