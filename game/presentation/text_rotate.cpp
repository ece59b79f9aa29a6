// TextRotate: the view ray must hit this object's own collision volume first, so a wall or a
// door in front hides the text even within reach.
#include "game/presentation/text_rotate.h"

#include "physics/physics.h"
#include "render/camera.h"
#include "render/text_mesh.h"

using namespace engine;

void TextRotate::Describe(Schema<TextRotate>& s) {
  s.field("playerCamera", &TextRotate::playerCamera).doc("the viewer");
  s.field("maxDistance", &TextRotate::maxDistance).doc("reach of the view ray").positive().unit("units");
}
GLOAM_REGISTER(TextRotate)

void TextRotate::OnStart() {
  textMesh = Get<TextMesh>();
  if (textMesh) textMesh->visible = false;
}

void TextRotate::OnUpdate() {
  if (!playerCamera || !textMesh) return;
  const Transform& cam = playerCamera->transform();
  const Vec3 eye = cam.position();
  RaycastHit hit;
  if (Physics::Raycast(eye, cam.forward(), hit, maxDistance, Physics::DefaultRaycastLayers()) &&
      hit.object() == &object()) {
    textMesh->visible = true;
    Vec3 away = transform().position() - eye;
    away.y = 0;
    transform().SetRotation(LookRotation(away, kUp));
  } else {
    textMesh->visible = false;
  }
}
