// InitializeAds: starts the advertising service with the game's identifier, once per run.
#pragma once
#include <string>

#include "content/schema.h"

class InitializeAds : public engine::Component {
  GLOAM_COMPONENT(InitializeAds, engine::Component)
 public:
  static void Describe(engine::Schema<InitializeAds>& s);
  void OnCreate() override;

  void OnInitializationComplete();
  void OnInitializationFailed(int error, const std::string& message);

 private:
  std::string androidGameId;
  bool isTesting = false;
  std::string gameId;
};
