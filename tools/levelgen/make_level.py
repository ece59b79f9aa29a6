#!/usr/bin/env python3
"""Writes content/scenes/1_MainGame.yaml: the house, its lights, the player with the HUD, the
creatures and the vials. The layout is data here so walls and door gaps stay consistent."""
import os

import flow
import items
import scares

WALL_H = 3.0
WALL_T = 0.2
DOOR_H = 2.2

out = []


def emit(line=""):
    out.append(line)


def vec(v):
    return "[" + ", ".join(f"{x:g}" for x in v) + "]"


def box(name, pos, size, material, layer="Obstruction", static=True, indent="  ", collider=True, extra=""):
    emit(f"{indent}- name: {name}")
    if static:
        emit(f"{indent}  static: true")
    if layer:
        emit(f"{indent}  layer: {layer}")
    emit(f"{indent}  position: {vec(pos)}")
    emit(f"{indent}  scale: {vec(size)}")
    emit(f"{indent}  components:")
    emit(f"{indent}    MeshRenderer: {{mesh: cube, materials: [materials/level/{material}.yaml]}}")
    if collider:
        emit(f"{indent}    BoxCollider: {{}}")
    if extra:
        emit(extra)


def wall(name, a, b, gaps=()):
    """A wall from a to b (axis-aligned, on the floor) with door gaps (start, end) along it."""
    horizontal = a[1] == b[1]
    lo, hi = (a[0], b[0]) if horizontal else (a[1], b[1])
    fixed = a[1] if horizontal else a[0]
    cuts = sorted(gaps)
    pieces, start = [], lo
    for g0, g1 in cuts:
        pieces.append((start, g0, 0, WALL_H))
        pieces.append((g0, g1, DOOR_H, WALL_H))  # the lintel over the door
        start = g1
    pieces.append((start, hi, 0, WALL_H))
    for i, (p0, p1, y0, y1) in enumerate(pieces):
        if p1 - p0 < 0.01:
            continue
        mid, length, h = (p0 + p1) / 2, p1 - p0, y1 - y0
        if horizontal:
            pos, size = (mid, y0 + h / 2, fixed), (length, h, WALL_T)
        else:
            pos, size = (fixed, y0 + h / 2, mid), (WALL_T, h, length)
        box(f"{name}_{i}", pos, size, "wall")


def bulb(name, pos, intensity=1.2, colour=(1, 0.72, 0.45), rng=7):
    emit(f"  - name: {name}")
    emit(f"    position: {vec(pos)}")
    emit(f"    components:")
    emit(f"      Light: {{type: Point, color: {vec(colour + (1,))}, intensity: {intensity:g}, range: {rng:g}, scattering: 0.6}}")
    emit(f"    children:")
    emit(f"      - name: Glass")
    emit(f"        scale: [0.12, 0.16, 0.12]")
    emit(f"        components: {{MeshRenderer: {{mesh: sphere, materials: [materials/level/bulb.yaml]}}}}")


def creature(name, pos, yaw):
    emit(f"  - name: {name}")
    emit(f"    tag: Enemy")
    emit(f"    position: {vec(pos)}")
    emit(f"    rotation: [0, {yaw:g}, 0]")
    emit(f"    components:")
    emit(f"      NavMeshAgent: {{speed: 2.6, acceleration: 10, angularSpeed: 240, radius: 0.35, height: 1.9}}")
    emit(f"      Animator: {{controller: animations/creature.controller.yaml}}")
    emit(f"      CapsuleCollider: {{isTrigger: true, radius: 1.3, height: 2.6, center: [0, 1, 0]}}")
    emit(f"      EnemyDamage: {{damageAmount: 10, damageCooldown: 1}}")
    emit(f"      EnemyChase:")
    emit(f"        player: /Player")
    emit(f"        obstructionLayer: [Obstruction]")
    emit(f"        breathingAudioSource: Breath")
    emit(f"    children:")
    emit(f"      - name: Breath")
    emit(f"        position: [0, 1.6, 0]")
    emit(f"        components: {{AudioSource: {{clip: sounds/breathing_loop.wav, loop: true, volume: 0, spatialBlend: 1, playOnAwake: false}}}}")
    emit(f"      - name: Body")
    emit(f"        children:")
    parts = [
        ("Torso", (0, 1.15, 0), (0.55, 0.75, 0.4), "capsule", "creature", (8, 0, 0)),
        ("Head", (0, 1.85, 0.12), (0.32, 0.36, 0.32), "sphere", "creature", (0, 0, 0)),
        ("EyeL", (-0.08, 1.9, 0.27), (0.06, 0.04, 0.04), "sphere", "creature_eye", (0, 0, 0)),
        ("EyeR", (0.08, 1.9, 0.27), (0.06, 0.04, 0.04), "sphere", "creature_eye", (0, 0, 0)),
        ("ArmL", (-0.42, 1.05, 0.15), (0.13, 0.6, 0.13), "capsule", "creature", (25, 0, 12)),
        ("ArmR", (0.42, 1.05, 0.15), (0.13, 0.6, 0.13), "capsule", "creature", (25, 0, -12)),
        ("LegL", (-0.16, 0.42, 0), (0.16, 0.45, 0.16), "capsule", "creature", (0, 0, 0)),
        ("LegR", (0.16, 0.42, 0), (0.16, 0.45, 0.16), "capsule", "creature", (0, 0, 0)),
    ]
    for pname, p, s, mesh, mat, rot in parts:
        emit(f"          - name: {pname}")
        emit(f"            position: {vec(p)}")
        emit(f"            rotation: {vec(rot)}")
        emit(f"            scale: {vec(s)}")
        emit(f"            components: {{MeshRenderer: {{mesh: {mesh}, materials: [materials/level/{mat}.yaml]}}}}")


def vial(name, pos):
    emit(f"  - name: {name}")
    emit(f"    position: {vec(pos)}")
    emit(f"    components:")
    emit(f"      SphereCollider: {{isTrigger: true, radius: 0.6}}")
    emit(f"      BloodVial: {{healAmount: 30, pickupSound: sounds/heal_chime.wav, soundVolume: 0.8}}")
    emit(f"      Light: {{type: Point, color: [1, 0.1, 0.1, 1], intensity: 0.6, range: 2.5, scattering: 0.3}}")
    emit(f"    children:")
    emit(f"      - name: Glass")
    emit(f"        scale: [0.14, 0.22, 0.14]")
    emit(f"        components: {{MeshRenderer: {{mesh: cylinder, materials: [materials/level/vial.yaml]}}}}")


def main():
    emit("# 1_MainGame: a small dark house (living room, kitchen, corridor, bedroom, bathroom, study)")
    emit("# with two creatures and two healing vials. Written by tools/levelgen/make_level.py.")
    emit("render:")
    emit("  ambient: [0.035, 0.035, 0.045, 1]")
    emit("  fog: true")
    emit("  fogColor: [0.015, 0.017, 0.022, 1]")
    emit("  fogDensity: 0.11")
    emit("navmesh:")
    emit("  agentRadius: 0.35")
    emit("  agentHeight: 1.9")
    emit("  maxSlope: 45")
    emit("  stepHeight: 0.3")
    emit("objects:")
    # Shell.
    box("Floor", (0, -0.1, 0), (24.4, 0.2, 16.4), "floor", layer="")
    box("Ceiling", (0, WALL_H + 0.1, 0), (24.4, 0.2, 16.4), "ceiling", layer="", static=False, collider=False)
    wall("OuterSouth", (-12, -8), (12, -8))
    wall("OuterNorth", (-12, 8), (12, 8))
    wall("OuterWest", (-12, -8), (-12, 8))
    wall("OuterEast", (12, -8), (12, 8))
    # Living room | kitchen, and both onto the corridor.
    wall("LivingKitchen", (0, -8), (0, 0), gaps=[(-5, -3.6)])
    wall("CorridorSouth", (-12, 0), (12, 0), gaps=[(-7, -5.6), (5, 6.4)])
    wall("CorridorNorth", (-12, 3), (12, 3), gaps=[(-8, -6.6), (0.2, 1.6), (7, 8.4)])
    wall("BedBath", (-2, 3), (-2, 8))
    wall("BathStudy", (4, 3), (4, 8))
    # Furniture: static obstacles the creatures walk around and hide behind.
    box("Sofa", (-9, 0.45, -6.8), (3, 0.9, 1), "fabric")
    box("CoffeeTable", (-8, 0.25, -4.5), (1.4, 0.5, 0.8), "wood")
    box("Bookcase", (-11.5, 1.1, -2.5), (0.6, 2.2, 2.4), "wood")
    box("Counter", (6, 0.5, -7.5), (8, 1, 0.8), "tile")
    box("KitchenTable", (7, 0.4, -3.5), (2, 0.8, 1.2), "wood")
    box("Fridge", (11.4, 1, -1.2), (0.9, 2, 0.9), "tile")
    box("Bed", (-9, 0.3, 6.5), (2.2, 0.6, 2.8), "fabric")
    box("Wardrobe", (-3, 1.1, 7.4), (1.6, 2.2, 0.8), "wood")
    box("Bathtub", (1, 0.3, 7), (2.6, 0.6, 1.3), "tile")
    box("Desk", (9, 0.4, 7.2), (2, 0.8, 0.9), "wood")
    box("Cabinet", (11.4, 0.6, 4.2), (0.8, 1.2, 1.5), "wood")
    # Bulbs: warm, weak, far apart; the flashlight does the rest.
    bulb("LivingBulb", (-6, 2.7, -4))
    bulb("KitchenBulb", (6, 2.7, -4), intensity=0.9)
    bulb("CorridorBulb", (0, 2.7, 1.5), intensity=0.7, colour=(0.8, 0.85, 1.0))
    bulb("BedroomBulb", (-7, 2.7, 5.5), intensity=0.6)
    bulb("StudyBulb", (8, 2.7, 5.5), intensity=0.8, colour=(0.6, 0.9, 0.7))
    # The player.
    emit("  - name: Player")
    emit("    tag: Player")
    emit("    position: [-6.3, 1, -6.5]")
    emit("    components:")
    emit("      CharacterController: {height: 1.8, radius: 0.35, stepOffset: 0.3}")
    emit("      MobileFPSController: {controller: ., moveJoystick: /HUD/Stick, cam: Camera, moveSpeed: 3}")
    emit("      HealthBar:")
    emit("        healthSlider: /HUD/Health")
    emit("        bloodSplatterRawImage: /HUD/Blood")
    emit("        hurtSound: sounds/hurt_grunt.wav")
    emit("      EnemyDetect: {audioSource1: Drone1, audioSource2: Drone2}")
    items.player_components(emit)
    emit("    children:")
    emit("      - name: Camera")
    emit("        tag: MainCamera")
    emit("        position: [0, 0.7, 0]")
    emit("        components: {Camera: {fieldOfView: 65, nearClipPlane: 0.05, farClipPlane: 60}, AudioListener: {}, " + items.camera_components() + ", " + flow.camera_components() + "}")
    emit("        children:")
    items.camera_children(emit)
    emit("          - name: Flashlight")
    emit("            position: [0.2, -0.2, 0.1]")
    emit("            components: {Light: {type: Spot, color: [1, 0.95, 0.85, 1], intensity: 2.2, range: 16, spotAngle: 48, spotSoftness: 0.5, scattering: 1}}")
    items.player_children(emit)
    emit("      - name: Drone1")
    emit("        components: {AudioSource: {clip: sounds/drone_near_loop.wav, loop: true, volume: 0.7, playOnAwake: false}}")
    emit("      - name: Drone2")
    emit("        components: {AudioSource: {clip: sounds/drone_chase_loop.wav, loop: true, volume: 0.9, playOnAwake: false}}")
    emit("  - name: Settings")
    emit("    components: {SettingsManager: {}}")
    creature("Creature1", (6, 0, 5.5), 200)
    creature("Creature2", (7, 0, -2), 270)
    vial("Vial1", (9, 0.9, -7.5))
    vial("Vial2", (-3, 0.7, 5))
    # Items and what they open, along the route living room -> bedroom -> kitchen -> study (items.py).
    items.managers(emit)
    items.flashlight(emit, (-8, 0.53, -4.5), 30)
    items.drawer(emit, (-3.5, 0, -7.55), 0, gives="key")
    items.closet(emit, (-11.45, 0, -5.6), 90)
    items.locked_door(emit, "BedroomDoor", (-7.3, 0, 3), 0, 1.4, (-7.3, 1.5, 2.0), (2.4, 3, 1.8), item="key")
    items.page(emit, "BedPage", (-9, 0.61, 6.2), 15, "Bedroom",
               "I boarded up the study. The car keys are still on the desk in there.\\n\\n"
               "There is a crowbar in the kitchen, behind the crate by the wall.\\n\\n"
               "If you are reading this, I never made it to the car.")
    items.battery_item(emit, "SpareBattery", (-11.3, 0.02, 4.2), 40)
    items.crate(emit, (10.9, 0.45, -4.6), (10.5, 0.45, -2.6))
    items.crowbar(emit, "Crowbar", (11.55, 0.02, -4.6), 90)
    items.page(emit, "KitchenPage", (7, 0.81, -3.5), -20, "Kitchen, 3 a.m.",
               "It came through the walls again tonight. I heard it breathing behind the bedroom door, "
               "so I locked it and hid the key in the dresser by the sofa.\\n\\nThe drawer sticks. Pull it hard.\\n\\n"
               "Don't use the lights. It follows the lights.")
    items.battery(emit, "CounterBattery", (3.5, 1.0, -7.5))
    items.battery(emit, "HallBattery", (-1.5, 0, 2.5))
    items.boards(emit, "StudyBoards", (7.7, 0, 3), 0, 1.4, (7.7, 1.5, 2.0), (2.4, 3, 1.8), item="crowbar")
    items.car_keys(emit, "CarKeys", (9.3, 0.81, 7.2), 30)
    # Scares and ambience along the route living room -> corridor -> east end (scares.py).
    scares.bulb_flickers(emit, [("/LivingBulb", 1.2, 4), ("/KitchenBulb", 0.9, 3), ("/CorridorBulb", 0.7, 2.5),
                                ("/BedroomBulb", 0.6, 5), ("/StudyBulb", 0.8, 3.5)])
    scares.monitor(emit, (9, 0.8, 7.3), 0)
    scares.sound_trigger(emit, "CreakTrigger", (-6.3, 1.5, -3.2), (3, 3, 0.6), "door_creak", 0.7)
    scares.sound_trigger(emit, "WindTrigger", (-6.3, 1.5, 0.9), (1.4, 3, 0.6), "wind_loop", 0.8)
    scares.sound_trigger(emit, "StudyCreakTrigger", (7.7, 1.5, 3.4), (1.4, 3, 0.6), "door_creak", 0.6)
    scares.jump_scare(emit, (-3.5, 1.5, 1.5), (0.8, 3, 2.8))
    scares.hall_lamp(emit, (6.5, 1.15, 2.6))
    scares.shadow_figure(emit, (11.2, 0, 1.5), 270, 2.8)
    scares.message_hud(emit, "Find a way out.", "What was that?!", "Something is standing at the end of the hall…")
    scares.gasp_zone(emit, (3.5, 1.5, 1.5), (0.8, 3, 2.8), "Don't let it see you.", "/ShadowFigure", "/HallLamp")
    scares.wall_text(emit, "WallTextLiving", (-9.5, 1.6, -0.4), 0, "THE LIGHTS\\nLIE TO YOU")
    scares.wall_text(emit, "WallTextHall", (11.6, 1.6, 1.5), 90, "IT WAS\\nNEVER EMPTY")
    scares.wall_text(emit, "WallTextKitchen", (11.6, 1.6, -4.5), 90, "DON'T LET IT\\nHEAR YOU")
    scares.watcher(emit, "KitchenWatcher", (11.2, 0, -6.8), 283)
    scares.enable_trigger(emit, "KitchenEnableTrigger", (0.8, 1.5, -4.3), (0.6, 3, 1.6), "/KitchenWatcher")
    # The HUD: joystick bottom left, look area on the right half, health top left, blood overlay.
    emit("""  - name: HUD
    components:
      RectTransform: {}
      Canvas: {sortingOrder: 0}
      CanvasScaler: {uiScaleMode: ScaleWithScreenSize, referenceResolution: [1920, 1080], matchWidthOrHeight: 1}
    children:
      - name: Blood
        components:
          RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
          RawImage: {texture: textures/blood.png, color: [1, 1, 1, 0], raycastTarget: false}
      - name: LookArea
        components:
          RectTransform: {anchorMin: [0.5, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
          Image: {color: [1, 1, 1, 0]}
          EventTrigger:
            triggers:
              - {eventID: PointerDown, callback: [{target: /Player, call: MobileFPSController.OnLookStart}]}
              - {eventID: Drag, callback: [{target: /Player, call: MobileFPSController.OnLookDrag}]}
              - {eventID: PointerUp, callback: [{target: /Player, call: MobileFPSController.OnLookEnd}]}
      - name: Stick
        components:
          RectTransform: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [260, 260], sizeDelta: [300, 300]}
          Image: {sprite: textures/ui_ring.png, color: [0.75, 0.75, 0.75, 0.35]}
          Joystick: {handle: Handle, deadZone: 0.1}
        children:
          - name: Handle
            components:
              RectTransform: {sizeDelta: [130, 130]}
              Image: {sprite: textures/ui_circle.png, color: [0.85, 0.85, 0.85, 0.6], raycastTarget: false}
      - name: Health
        components:
          RectTransform: {anchorMin: [0, 1], anchorMax: [0, 1], pivot: [0, 1], anchoredPosition: [40, -40], sizeDelta: [420, 34]}
          Image: {color: [0.08, 0.08, 0.08, 0.8]}
          Slider: {minValue: 0, maxValue: 100, value: 100, fillRect: Fill, interactable: false}
        children:
          - name: Fill
            components:
              RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], pivot: [0, 0.5], sizeDelta: [-6, -6]}
              Image: {color: [0, 1, 0, 1], raycastTarget: false}""")
    items.hud(emit)
    flow.level_flow(emit)  # opening, fade, pause, screen fit (flow.py)
    path = os.path.join(os.path.dirname(__file__), "..", "..", "content", "scenes", "1_MainGame.yaml")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
