// EnemyDetect: warning drones on the player's body; the first when any creature is near, the
// second when a chasing one is nearer; each fades out when its condition ends.
#pragma once
#include <vector>

#include "content/schema.h"

namespace engine {
class AudioSource;
class Collider;
}  // namespace engine

class EnemyDetect : public engine::Component {
  GLOAM_COMPONENT(EnemyDetect, engine::Component)
 public:
  engine::Ref<engine::AudioSource> audioSource1;
  float range1 = 15.0f;
  float fadeOutSpeed1 = 0.5f;
  engine::Ref<engine::AudioSource> audioSource2;
  float range2 = 8.0f;
  float fadeOutSpeed2 = 0.8f;

  static void Describe(engine::Schema<EnemyDetect>& s);
  void OnStart() override;
  void OnUpdate() override;

  bool inRange1() const { return isInRange1; }
  bool inRange2() const { return isInRange2; }

 private:
  void CheckForEnemies();
  void HandleAudio();

  float originalVolume1 = 1;
  float originalVolume2 = 1;
  bool isInRange1 = false;
  bool isInRange2 = false;
  std::vector<engine::Collider*> hits_;
};
