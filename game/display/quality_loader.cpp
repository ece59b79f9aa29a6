// QualityLoader: out-of-range stored levels go to the platform unchanged; it clamps and warns.
#include "game/display/quality_loader.h"

#include "render/quality_settings.h"
#include "storage/prefs.h"

void QualityLoader::Describe(engine::Schema<QualityLoader>&) {}
GLOAM_REGISTER(QualityLoader)

void QualityLoader::OnCreate() {
  engine::QualitySettings::SetQualityLevel(engine::Prefs::GetInt(QualityKey, 2), true);
}
