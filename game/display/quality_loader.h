// QualityLoader: applies the stored graphics quality ("GraphicsQuality", 2 when unset) as its
// object is created.
#pragma once
#include "content/schema.h"

class QualityLoader : public engine::Component {
  GLOAM_COMPONENT(QualityLoader, engine::Component)
 public:
  static constexpr const char* QualityKey = "GraphicsQuality";
  static void Describe(engine::Schema<QualityLoader>& s);
  void OnCreate() override;
};
