// QualityLoader: applies the stored graphics quality ("GraphicsQuality", the table's start level
// when unset) as its object is created.
#pragma once
#include "content/schema.h"

class QualityLoader : public engine::Component {
  GLOAM_COMPONENT(QualityLoader, engine::Component)
 public:
  static constexpr const char* QualityKey = "GraphicsQuality";
  static void Describe(engine::Schema<QualityLoader>& s);
  void OnCreate() override;
};
