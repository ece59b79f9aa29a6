// Small scenes for the item tests: a floor, a player body with a main camera looking along +z,
// and a HUD with a three-slot inventory row and the item buttons.
#pragma once
#include <string>

namespace itemtest {

// Pictures: any three distinct generated textures of the build's content.
inline const char* const kKey = "textures/ui_ring.png";
inline const char* const kCrowbar = "textures/ui_circle.png";
inline const char* const kBattery = "textures/blood.png";

// `playerExtra` is added to the player's component map, `extra` to the object list.
inline std::string ItemScene(const std::string& extra = "", const std::string& playerExtra = "") {
  std::string slots;
  for (int i = 0; i < 3; ++i)
    slots += "          - name: Slot" + std::to_string(i) + R"(
            components: {RectTransform: {anchoredPosition: [)" + std::to_string(100 + 120 * i) + R"(, 60], sizeDelta: [100, 100]}, Image: {}}
            children:
              - name: Icon
                active: false
                components: {RectTransform: {sizeDelta: [90, 90]}, RawImage: {}}
)";
  return R"(
objects:
  - name: Floor
    static: true
    position: [0, -0.5, 0]
    components: {BoxCollider: {size: [200, 1, 200]}}
  - name: HUD
    components: {Canvas: {}, RectTransform: {}}
    children:
      - name: Row
        components: {RectTransform: {anchorMin: [0, 0], anchorMax: [0, 0], sizeDelta: [400, 120]}}
        children:
)" + slots + R"(
      - name: PickUp
        components: {RectTransform: {anchoredPosition: [300, 300], sizeDelta: [200, 80]}, Image: {}, Button: {}}
      - name: Use
        components: {RectTransform: {anchoredPosition: [600, 300], sizeDelta: [200, 80]}, Image: {}, Button: {}}
      - name: Prompt
        components: {RectTransform: {}, Text: {}}
      - name: Feedback
        components: {RectTransform: {}, Text: {}}
      - name: Looking
        components: {RectTransform: {}, Text: {}}
  - name: Manager
    components:
      PickupManager: {interactButton: /HUD/PickUp, slotParents: [/HUD/Row/Slot0, /HUD/Row/Slot1, /HUD/Row/Slot2]}
  - name: Player
    tag: Player
    position: [0, 1, 0]
    components:
      CharacterController: {height: 1.8, radius: 0.35})" +
         playerExtra + R"(
    children:
      - name: Camera
        tag: MainCamera
        position: [0, 0.7, 0]
        components: {Camera: {}}
)" + extra;
}

// A collectable item at `pos` with a trigger of radius 1.5 and the picture `picture`.
inline std::string Item(const std::string& name, const std::string& pos, const std::string& picture,
                        const std::string& fields = "") {
  return "  - name: " + name + "\n    position: " + pos +
         "\n    components:\n      SphereCollider: {isTrigger: true, radius: 1.5}\n"
         "      CollectableItem: {itemIcon: " + picture + ", pickupText: /HUD/Prompt" + fields + "}\n";
}

}  // namespace itemtest
