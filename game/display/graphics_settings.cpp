// GraphicsSettings: setting the dropdown notifies like a user's pick, so opening the screen on an
// empty store writes the settings fallback level.
#include "game/display/graphics_settings.h"

#include "game/display/quality_loader.h"
#include "render/quality_settings.h"
#include "storage/prefs.h"
#include "ui/dropdown.h"

void GraphicsSettings::Describe(engine::Schema<GraphicsSettings>& s) {
  s.field("graphicsDropdown", &GraphicsSettings::graphicsDropdown)
      .doc("lists the quality levels; its entries are filled from the level table")
      .required();
  s.op("OnGraphicsChanged", &GraphicsSettings::OnGraphicsChanged);
}
GLOAM_REGISTER(GraphicsSettings)

void GraphicsSettings::OnStart() {
  using engine::QualitySettings;
  graphicsDropdown->options = QualitySettings::names();
  if (QualitySettings::held()) {
    // Shows the run's level without storing it.
    graphicsDropdown->SetValueWithoutNotify(QualitySettings::IndexOf(QualitySettings::GetQualityLevel()));
    return;
  }
  const int q = engine::Prefs::GetInt(QualityLoader::QualityKey, QualitySettings::kSettingsFallbackLevel);
  QualitySettings::SetQualityLevel(q);
  graphicsDropdown->SetValue(QualitySettings::IndexOf(q));
}

void GraphicsSettings::OnGraphicsChanged(int index) {
  engine::QualitySettings::ReleaseHold();
  // The store keeps the level's id, which a level added to the table leaves alone.
  const int id = engine::QualitySettings::IdAt(index);
  engine::QualitySettings::SetQualityLevel(id);
  engine::Prefs::SetInt(QualityLoader::QualityKey, id);
  engine::Prefs::Save();
}
