// QualityLoader: out-of-range stored levels go to the platform unchanged; it clamps and warns.
#include "game/display/quality_loader.h"

#include "render/quality_settings.h"
#include "storage/prefs.h"

void QualityLoader::Describe(engine::Schema<QualityLoader>&) {}
GLOAM_REGISTER(QualityLoader)

void QualityLoader::OnCreate() {
  if (engine::QualitySettings::held()) return;  // the run's own level stands
  engine::QualitySettings::SetQualityLevel(engine::Prefs::GetInt(QualityKey, engine::QualitySettings::kStartLevel));
}
