// GraphicsSettings: setting the dropdown notifies like a user's pick, so opening the screen on an
// empty store writes 3.
#include "game/display/graphics_settings.h"

#include "game/display/quality_loader.h"
#include "render/quality_settings.h"
#include "storage/prefs.h"
#include "ui/dropdown.h"

void GraphicsSettings::Describe(engine::Schema<GraphicsSettings>& s) {
  s.field("graphicsDropdown", &GraphicsSettings::graphicsDropdown)
      .doc("entries stand for the quality levels in index order")
      .required();
  s.op("OnGraphicsChanged", &GraphicsSettings::OnGraphicsChanged);
}
GLOAM_REGISTER(GraphicsSettings)

void GraphicsSettings::OnStart() {
  if (engine::QualitySettings::held()) {
    // Shows the run's level without storing it.
    graphicsDropdown->SetValueWithoutNotify(engine::QualitySettings::GetQualityLevel());
    return;
  }
  const int q = engine::Prefs::GetInt(QualityLoader::QualityKey, 3);
  engine::QualitySettings::SetQualityLevel(q, true);
  graphicsDropdown->SetValue(q);
}

void GraphicsSettings::OnGraphicsChanged(int index) {
  engine::QualitySettings::ReleaseHold();
  engine::QualitySettings::SetQualityLevel(index, true);
  engine::Prefs::SetInt(QualityLoader::QualityKey, index);
  engine::Prefs::Save();
}
