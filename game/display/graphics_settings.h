// GraphicsSettings: the quality dropdown of the settings screen. Lists the level table, shows and
// applies the stored level (the table's settings fallback, "High", when unset) and applies and
// stores the user's pick.
#pragma once
#include "content/schema.h"

namespace engine {
class Dropdown;
}

class GraphicsSettings : public engine::Component {
  GLOAM_COMPONENT(GraphicsSettings, engine::Component)
 public:
  engine::Ref<engine::Dropdown> graphicsDropdown;

  static void Describe(engine::Schema<GraphicsSettings>& s);
  void OnStart() override;
  // The dropdown's value-change handler (bound in content).
  void OnGraphicsChanged(int index);
};
