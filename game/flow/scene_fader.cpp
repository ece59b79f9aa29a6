// SceneFader: the configured colour gives way to black on the first step; the panel goes inactive
// on the frame after the last step.
#include "game/flow/scene_fader.h"

#include "core/time.h"
#include "ui/image.h"

void SceneFader::Describe(engine::Schema<SceneFader>& s) {
  s.field("fadePanel", &SceneFader::fadePanel).doc("the full-screen image that is faded").required();
  s.field("fadeSpeed", &SceneFader::fadeSpeed).doc("fall of its opacity").positive().unit("alpha/s");
}
GLOAM_REGISTER(SceneFader)

void SceneFader::OnStart() { StartSequence(FadeIn()); }

engine::Sequence SceneFader::FadeIn() {
  float alpha = 1;
  do {
    alpha -= engine::Time::delta() * fadeSpeed;
    fadePanel->color = {0, 0, 0, alpha};
    co_await engine::NextFrame{};
  } while (alpha > 0);
  fadePanel->object().SetActive(false);
}
