// Small scenes for the game's tests: a floor, a HUD with joystick and health bar, a player.
#pragma once
#include <string>

namespace gametest {

// The player on a floor with its HUD; `extra` is appended to the object list.
inline std::string PlayerScene(const std::string& extra = "", const std::string& healthFields = "") {
  return R"(
objects:
  - name: Settings
    components: {SettingsManager: {}}
  - name: Floor
    static: true
    position: [0, -0.5, 0]
    components: {BoxCollider: {size: [200, 1, 200]}}
  - name: HUD
    components: {Canvas: {}, RectTransform: {}}
    children:
      - name: Stick
        components:
          RectTransform: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [200, 200], sizeDelta: [200, 200]}
          Image: {}
          Joystick: {}
      - name: Health
        components:
          RectTransform: {anchorMin: [0, 1], anchorMax: [0, 1], anchoredPosition: [300, -50], sizeDelta: [400, 40]}
          Slider: {fillRect: Fill}
        children:
          - name: Fill
            components: {RectTransform: {}, Image: {}}
      - name: Blood
        components:
          RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
          RawImage: {color: [0.6, 0, 0, 1], raycastTarget: false}
  - name: Player
    tag: Player
    position: [0, 1, 0]
    components:
      CharacterController: {height: 1.8, radius: 0.35}
      MobileFPSController: {controller: ., moveJoystick: /HUD/Stick, cam: Camera}
      HealthBar: {healthSlider: /HUD/Health, bloodSplatterRawImage: /HUD/Blood)" +
         healthFields + R"(}
    children:
      - name: Camera
        position: [0, 0.7, 0]
)" + extra;
}

}  // namespace gametest
