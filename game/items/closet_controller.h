// ClosetController: a closet that opens and closes with an animation and performs a light action
// at every use, then ignores uses for one second.
#pragma once
#include "content/schema.h"

namespace engine {
class Animator;
}
namespace Quorvel {
class LightAction;
}

class ClosetController : public engine::Component {
  GLOAM_COMPONENT(ClosetController, engine::Component)
 public:
  engine::Ref<Quorvel::LightAction> _onInteractAction;

  static constexpr float kLockSeconds = 1;

  static void Describe(engine::Schema<ClosetController>& s);
  void OnStart() override;
  void OnEnable() override;

  void InteractWithCloset();
  bool isOpen() const { return _isOpen; }
  bool canInteract() const { return _canInteract; }

 private:
  engine::Sequence Lock();

  engine::Ref<engine::Animator> closetAnimation;
  bool _isOpen = false;
  bool _canInteract = true;
};
