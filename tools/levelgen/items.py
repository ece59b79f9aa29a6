#!/usr/bin/env python3
"""The level's items and the things they open: the flashlight and batteries, the inventory row and
its buttons, the collectable keys, crowbar and car keys, the stuck drawer, the locked door, the
boarded doorway, the crate, the pages and the closet. make_level.py calls the placement functions
with positions and an `emit(line)` writer; `hud(emit)` comes last, after every page is placed."""

import math

HUD = "/ItemHUD"
ICONS = [f"{HUD}/Row/Slot{i}/Icon" for i in range(3)]
PICTURES = {
    "key": "textures/items/key.png",
    "exit_key": "textures/items/exit_key.png",
    "crowbar": "textures/items/crowbar.png",
    "car_keys": "textures/items/car_keys.png",
    "battery": "textures/items/battery.png",
}
_pages = []


def vec(v):
    return "[" + ", ".join(f"{x:g}" for x in v) + "]"


def icons():
    return "[" + ", ".join(ICONS) + "]"


def part(emit, indent, name, pos, scale, mesh, material, rot=(0, 0, 0), extra=""):
    emit(f"{indent}- name: {name}")
    emit(f"{indent}  position: {vec(pos)}")
    if rot != (0, 0, 0):
        emit(f"{indent}  rotation: {vec(rot)}")
    emit(f"{indent}  scale: {vec(scale)}")
    emit(f"{indent}  components: {{MeshRenderer: {{mesh: {mesh}, materials: [materials/items/{material}.yaml]}}{extra}}}")


# --- The player ------------------------------------------------------------------------------

def player_components(emit, light="/Player/Camera/Flashlight"):
    """FlashlightPickup on the player's body; `light` is the camera's spot, off until picked up."""
    emit("      FlashlightPickup:")
    emit("        pickupFlashlightModel: /LyingFlashlight")
    emit("        cameraFlashlightModel: /Player/Camera/HeldFlashlight")
    emit(f"        flashlightLight: {light}")
    emit(f"        toggleButton: {HUD}/FlashlightButton")
    emit("        pickupAudioSource: /Player/FlashlightAudio")
    emit(f"        batterySlider: {HUD}/Battery")
    emit(f"        batteryFill: {HUD}/Battery/Fill")
    emit("        lowBatterySound: sounds/battery_beep.wav")
    emit("        lowBatteryCaption: flashlight battery low")
    # A full charge lasts about two and a half minutes and the level's batteries three more: enough
    # for a first escape with the light on most of the way, not for leaving it on while exploring.
    emit("        drainRate: 0.7")


def camera_components():
    """Added to the camera's component map: the desktop interact ray (E) and its cursor mark."""
    buttons = ", ".join(f"{HUD}/{b}" for b in ("PickUp", "Use", "Read", "Push"))
    return f"PlayerInteract: {{CursorText: {HUD}/Cursor, maxInteractDistance: 2.6, interactionButtons: [{buttons}]}}"


def camera_children(emit):
    """The flashlight held low on the right of the view (shown at pickup), pointing where the
    beam goes; a faint spill of its own light on its head and barrel shows its shape."""
    ind = "          "
    emit(f"{ind}- name: HeldFlashlight")
    emit(f"{ind}  position: [0.3, -0.3, 0.6]")
    emit(f"{ind}  rotation: [84, -5, 0]")
    emit(f"{ind}  children:")
    emit(f"{ind}    - name: Spill")
    emit(f"{ind}      position: [0.06, 0.16, -0.06]")
    emit(f"{ind}      components: {{Light: {{type: Point, color: [1, 0.93, 0.8, 1], intensity: 0.5, range: 0.45, scattering: 0}}}}")
    flashlight_parts(emit, ind + "    ", cast=False)


def player_children(emit):
    """Children of the player's body: the source of the pickup click and the low-battery beep."""
    emit("      - name: FlashlightAudio")
    emit("        components: {AudioSource: {clip: sounds/flashlight_click.wav, volume: 0.9, playOnAwake: false}}")


def flashlight_parts(emit, ind, cast=True):
    """A torch along its local y (tools/meshgen: tail cap, ribbed grip, barrel flaring into the
    head, bezel and lens, a material each) and its rubber switch. The held one casts no shadow:
    the beam comes out of it, so it would only lay its own silhouette across the room."""
    mats = ", ".join(f"materials/items/{m}.yaml" for m in ("steel", "black_plastic", "torch_body", "steel", "lens"))
    shadow = "" if cast else ", castShadows: false"
    emit(f"{ind}- name: Body")
    emit(f"{ind}  components: {{MeshRenderer: {{mesh: meshes/flashlight/flashlight.obj, materials: [{mats}]{shadow}}}}}")
    emit(f"{ind}- name: Switch")
    emit(f"{ind}  position: [0, 0.03, 0.016]")
    emit(f"{ind}  scale: [0.01, 0.018, 0.008]")
    emit(f"{ind}  components: {{MeshRenderer: {{mesh: cube, materials: [materials/items/black_plastic.yaml]{shadow}}}}}")


# --- Lying items -----------------------------------------------------------------------------

def flashlight(emit, pos, yaw=0):
    """The flashlight lying on its side; walking into it picks it up. A faint glow marks it."""
    emit("  - name: LyingFlashlight")
    emit(f"    position: {vec(pos)}")
    emit(f"    rotation: [0, {yaw:g}, 90]")
    emit("    components:")
    emit("      SphereCollider: {isTrigger: true, radius: 0.9}")
    emit("      Light: {type: Point, color: [1, 0.9, 0.7, 1], intensity: 0.5, range: 1.6, scattering: 0.2}")
    emit("    children:")
    flashlight_parts(emit, "      ")


def battery(emit, name, pos, charge=30):
    """A battery standing in the level: walking into it recharges the flashlight."""
    emit(f"  - name: {name}")
    emit(f"    position: {vec(pos)}")
    emit("    components:")
    emit("      SphereCollider: {isTrigger: true, radius: 0.6}")
    emit(f"      BatteryPickup: {{chargeAmount: {charge:g}, pickupSound: sounds/item_pickup.wav}}")
    emit("      Light: {type: Point, color: [0.3, 1, 0.4, 1], intensity: 0.35, range: 1.2, scattering: 0.2}")
    emit("    children:")
    battery_parts(emit, "      ")


def battery_parts(emit, ind):
    part(emit, ind, "Cell", (0, 0.06, 0), (0.05, 0.06, 0.05), "cylinder", "battery_green")
    part(emit, ind, "Cap", (0, 0.126, 0), (0.022, 0.008, 0.022), "cylinder", "copper")
    part(emit, ind, "Base", (0, 0.002, 0), (0.05, 0.003, 0.05), "cylinder", "steel")


def collectable(emit, name, pos, yaw, item, parts, radius=1.1):
    """An item that goes into the inventory row: stand near, look at it, press Pick up."""
    emit(f"  - name: {name}")
    emit(f"    position: {vec(pos)}")
    emit(f"    rotation: [0, {yaw:g}, 0]")
    emit("    components:")
    emit(f"      SphereCollider: {{isTrigger: true, radius: {radius:g}}}")
    emit(f"      CollectableItem: {{itemIcon: {PICTURES[item]}, pickupSound: sounds/item_pickup.wav, pickupText: {HUD}/Prompt}}")
    emit("      Light: {type: Point, color: [1, 0.85, 0.6, 1], intensity: 0.3, range: 1.3, scattering: 0.1}")
    emit("    children:")
    parts(emit, "      ")


def key_parts(emit, ind):
    """A house key lying flat: ring bow, shaft and two teeth."""
    part(emit, ind, "Bow", (-0.05, 0.004, 0), (0.045, 0.004, 0.045), "cylinder", "brass")
    part(emit, ind, "Shaft", (0.03, 0.004, 0), (0.085, 0.006, 0.012), "cube", "brass")
    part(emit, ind, "Tooth1", (0.06, 0.004, -0.012), (0.01, 0.006, 0.016), "cube", "brass")
    part(emit, ind, "Tooth2", (0.045, 0.004, -0.01), (0.008, 0.006, 0.012), "cube", "brass")


def crowbar_parts(emit, ind):
    """A crowbar lying on the floor: a red bar, a bare hooked end and a flat claw."""
    part(emit, ind, "Bar", (0, 0.015, 0), (0.75, 0.028, 0.028), "cube", "red_paint")
    part(emit, ind, "Hook", (0.4, 0.015, 0.05), (0.03, 0.028, 0.13), "cube", "steel", rot=(0, 30, 0))
    part(emit, ind, "HookTip", (0.37, 0.015, 0.12), (0.08, 0.026, 0.026), "cube", "steel", rot=(0, -20, 0))
    part(emit, ind, "Claw", (-0.4, 0.01, 0), (0.07, 0.014, 0.05), "cube", "steel", rot=(0, 0, 12))


def car_keys_parts(emit, ind):
    """Car keys: a black fob with a red button, a steel blade and a ring."""
    part(emit, ind, "Fob", (0, 0.01, 0), (0.035, 0.018, 0.06), "cube", "black_plastic")
    part(emit, ind, "Button", (0, 0.02, 0.01), (0.014, 0.004, 0.014), "cylinder", "red_paint")
    part(emit, ind, "Blade", (0, 0.01, 0.07), (0.012, 0.006, 0.07), "cube", "steel")
    part(emit, ind, "Ring", (0, 0.005, -0.05), (0.04, 0.003, 0.04), "cylinder", "steel")


def key(emit, name, pos, yaw=0):
    collectable(emit, name, pos, yaw, "key", key_parts)


def crowbar(emit, name, pos, yaw=0):
    collectable(emit, name, pos, yaw, "crowbar", crowbar_parts, radius=1.2)


def scaled(parts, k):
    """`parts` under one child scaled by `k`: a small item made easier to see without growing its
    trigger volume."""
    def emit_scaled(emit, ind):
        emit(f"{ind}- name: Model")
        emit(f"{ind}  scale: [{k:g}, {k:g}, {k:g}]")
        emit(f"{ind}  children:")
        parts(emit, ind + "    ")
    return emit_scaled


def car_keys(emit, name, pos, yaw=0, radius=1.1):
    collectable(emit, name, pos, yaw, "car_keys", scaled(car_keys_parts, 1.6), radius=radius)


def battery_item(emit, name, pos, yaw=0):
    """A battery to carry: it goes into the row; clicking its icon recharges the flashlight."""
    collectable(emit, name, pos, yaw, "battery", battery_parts)


# --- Things the items open -------------------------------------------------------------------

def drawer(emit, pos, yaw, gives):
    """A dresser whose drawer is stuck: three pulls a second apart free it and give the item. Its
    volume reaches out in front (local +z) and is the only place the Use button answers it."""
    emit("  - name: Dresser")
    emit(f"    position: {vec(pos)}")
    emit(f"    rotation: [0, {yaw:g}, 0]")
    emit("    components:")
    emit("      BoxCollider: {isTrigger: true, size: [2.2, 2.4, 2.2], center: [0, 0.8, 0.8]}")
    emit("      AudioSource: {volume: 1, spatialBlend: 0.6, playOnAwake: false}")
    emit("      MultiClickTrigger:")
    emit(f"        interactionButton: {HUD}/Use")
    emit("        audioSource: .")
    emit("        clickSound: sounds/button_click.wav")
    emit("        successSound: sounds/success_sting.wav")
    emit("        objectToDestroy: /Dresser/StuckDrawer")
    emit(f"        inventoryGrid: {HUD}/Row")
    emit(f"        newIconTexture: {PICTURES[gives]}")
    emit("    children:")
    emit("      - name: Frame")
    emit("        position: [0, 0.45, 0]")
    emit("        scale: [1.3, 0.9, 0.55]")
    emit("        components: {MeshRenderer: {mesh: cube, materials: [materials/level/wood.yaml]}, BoxCollider: {}}")
    for i, y in enumerate((0.22, 0.68)):
        emit(f"      - name: {'StuckDrawer' if i else 'LowDrawer'}")
        emit(f"        position: [0, {y:g}, 0.285]")
        emit("        scale: [1.15, 0.34, 0.04]")
        emit("        components: {MeshRenderer: {mesh: cube, materials: [materials/items/crate.yaml]}}")
        emit("        children:")
        emit("          - name: Handle")
        emit("            position: [0, 0, 0.9]")
        emit("            scale: [0.18, 0.12, 1]")
        emit("            components: {MeshRenderer: {mesh: cube, materials: [materials/items/brass.yaml]}}")


def doorway_box(yaw, width, depth=0.8):
    """The world-aligned size of a doorway's obstacle box: a little wider than the gap, 2 high,
    `depth` through the wall."""
    c, s = abs(math.cos(math.radians(yaw))), abs(math.sin(math.radians(yaw)))
    w = width + 0.2
    return (round(c * w + s * depth, 3), 2, round(s * w + c * depth, 3))


def locked_door(emit, name, pos, yaw, width, zone, zone_size, item="key", behind="breathing_loop", behind_volume=0.25):
    """A door hung in a doorway at `pos` (the middle of the gap, on the floor), locked until the
    item is used on it; the "open" animation swings it on its hinge away from the player (local +z)
    and the sound behind it stops."""
    emit(f"  - name: {name}")
    emit(f"    position: {vec(pos)}")
    emit(f"    rotation: [0, {yaw:g}, 0]")
    emit("    components:")
    emit("      Animator: {controller: animations/items/locked_door.controller.yaml}")
    emit("      AudioSource: {clip: sounds/door_creak.wav, volume: 0.9, spatialBlend: 1, playOnAwake: false, caption: a door creaks open}")
    emit("    children:")
    emit("      - name: Hinge")
    emit(f"        position: [{-width / 2:g}, 0, 0]")
    emit("        children:")
    emit("          - name: Panel")
    emit(f"            position: [{width / 2:g}, 1.08, 0]")
    emit(f"            scale: [{width - 0.04:g}, 2.16, 0.06]")
    emit("            components: {MeshRenderer: {mesh: cube, materials: [materials/items/door.yaml]}, BoxCollider: {}}")
    # Raised panels, a knob and a keyhole on each face, so it reads as a locked door from either
    # side. They carry no colliders: the look ray must reach the panel itself.
    for side, z in (("Near", -1), ("Far", 1)):
        for part_name, y, h in (("Upper", 1.5, 0.8), ("Lower", 0.55, 0.6)):
            emit(f"          - name: {part_name}Panel{side}")
            emit(f"            position: [{width / 2:g}, {y:g}, {z * 0.0375:g}]")
            emit(f"            scale: [{width - 0.36:g}, {h:g}, 0.015]")
            emit("            components: {MeshRenderer: {mesh: cube, materials: [materials/level/trim.yaml]}}")
        emit(f"          - name: Knob{side}")
        emit(f"            position: [{width - 0.12:g}, 1.0, {z * 0.065:g}]")
        emit("            scale: [0.07, 0.07, 0.07]")
        emit("            components: {MeshRenderer: {mesh: sphere, materials: [materials/items/brass.yaml]}}")
        emit(f"          - name: Keyhole{side}")
        emit(f"            position: [{width - 0.12:g}, 0.86, {z * 0.034:g}]")
        emit("            scale: [0.05, 0.11, 0.008]")
        emit("            components: {MeshRenderer: {mesh: cube, materials: [materials/items/brass.yaml]}}")
        emit(f"          - name: KeyholeSlot{side}")
        emit(f"            position: [{width - 0.12:g}, 0.85, {z * 0.039:g}]")
        emit("            scale: [0.012, 0.035, 0.004]")
        emit("            components: {MeshRenderer: {mesh: cube, materials: [materials/items/black_plastic.yaml]}}")
    emit("      - name: Behind")
    emit("        position: [0, 1.2, 1.2]")
    heard = {"breathing_loop": "caption: breathing", "wind_loop": "group: Ambience"}[behind]
    emit(f"        components: {{AudioSource: {{clip: sounds/{behind}.wav, loop: true, volume: {behind_volume:g}, spatialBlend: 1, {heard}}}}}")
    emit(f"  - name: {name}Lock")
    emit(f"    position: {vec(zone)}")
    emit("    components:")
    emit(f"      BoxCollider: {{isTrigger: true, size: {vec(zone_size)}}}")
    # Creatures stay out of the doorway until the lock goes (using the item removes it).
    emit(f"      NavMeshObstacle: {{center: {vec(tuple(p - z for p, z in zip(pos, zone)))}, size: {vec(doorway_box(yaw, width))}}}")
    emit("      InteractiveObject:")
    emit(f"        interactionButton: {HUD}/Use")
    emit(f"        requiredTexture: {PICTURES[item]}")
    emit(f"        inventorySlots: {icons()}")
    emit(f"        feedbackText: {HUD}/Feedback")
    emit(f"        lookingAtText: {HUD}/LookingAt")
    emit("        lookingAtMessage: \"A locked door\"")
    emit(f"        targetObject: /{name}/Hinge/Panel")
    emit(f"        objectToAnimate1: /{name}")
    emit(f"        audioSourceToDelete: /{name}/Behind")


def boards(emit, name, pos, yaw, width, zone, zone_size, item="crowbar"):
    """Planks nailed across a doorway at `pos`; the item pries them off and they lie on the floor."""
    emit(f"  - name: {name}")
    emit(f"    position: {vec(pos)}")
    emit(f"    rotation: [0, {yaw:g}, 0]")
    emit("    children:")
    for i, (y, tilt) in enumerate(((0.5, 8), (1.15, -6), (1.75, 4))):
        emit(f"      - name: Plank{i}")
        emit(f"        position: [0, {y:g}, 0]")
        emit(f"        rotation: [0, 0, {tilt:g}]")
        emit(f"        scale: [{width + 0.35:g}, 0.22, 0.05]")
        emit("        components: {MeshRenderer: {mesh: cube, materials: [materials/items/plank.yaml]}, BoxCollider: {}}")
    emit("      - name: Block")
    emit("        position: [0, 1.1, 0]")
    emit(f"        scale: [{width:g}, 2.2, 0.05]")
    emit("        components: {BoxCollider: {}}")
    # Keeps creatures out of the doorway until the boards come off (this object is deactivated).
    emit("      - name: NavBlock")
    emit(f"        components: {{NavMeshObstacle: {{size: [{width + 0.2:g}, 2, 0.8]}}}}")
    emit(f"  - name: {name}Broken")
    emit("    active: false")
    emit(f"    position: {vec(pos)}")
    emit(f"    rotation: [0, {yaw:g}, 0]")
    emit("    components: {AudioSource: {clip: sounds/items/wood_crack.wav, volume: 1, spatialBlend: 1, playOnAwake: true, caption: wood cracks}}")
    emit("    children:")
    for i, (x, z, turn) in enumerate(((-0.3, -0.5, 20), (0.2, -0.8, -35), (0.5, -0.35, 70))):
        emit(f"      - name: Plank{i}")
        emit(f"        position: [{x:g}, 0.03, {z:g}]")
        emit(f"        rotation: [0, {turn:g}, 0]")
        emit(f"        scale: [{width + 0.35:g}, 0.05, 0.22]")
        emit("        components: {MeshRenderer: {mesh: cube, materials: [materials/items/plank.yaml]}}")
    emit(f"  - name: {name}Nails")
    emit(f"    position: {vec(zone)}")
    emit("    components:")
    emit(f"      BoxCollider: {{isTrigger: true, size: {vec(zone_size)}}}")
    emit("      Hillend:")
    emit(f"        interactionButton: {HUD}/Use")
    emit(f"        requiredTexture: {PICTURES[item]}")
    emit(f"        inventorySlots: {icons()}")
    emit(f"        feedbackText: {HUD}/Feedback")
    emit(f"        lookingAtText: {HUD}/LookingAt")
    emit("        lookingAtMessage: \"Boarded up\"")
    emit(f"        objectToEnable: /{name}Broken")
    emit(f"        objectToDisable: /{name}")
    emit(f"        targetObject: /{name}")


def crate(emit, pos, new_pos, yaw=0, size=(0.95, 0.9, 0.95), reach=2.6):
    """A heavy crate the player can push aside once (the Push button while within the `reach` box
    round it). It is not baked into the navmesh, so the floor under it is walkable once it moves."""
    emit("  - name: Crate")
    emit(f"    position: {vec(pos)}")
    emit(f"    rotation: [0, {yaw:g}, 0]")
    emit(f"    scale: {vec(size)}")
    emit("    components: {MeshRenderer: {mesh: cube, materials: [materials/items/crate.yaml]}, BoxCollider: {}}")
    emit("  - name: CrateZone")
    emit(f"    position: {vec(pos)}")
    emit("    components:")
    emit(f"      BoxCollider: {{isTrigger: true, size: [{reach:g}, 2.4, {reach:g}]}}")
    emit(f"      CrateChange: {{uiButton: {HUD}/Push, objectToMove: /Crate, newPosition: {vec(new_pos)}}}")
    emit("    children:")
    emit("      - name: Scrape")
    emit("        components: {AudioSource: {clip: sounds/items/crate_scrape.wav, volume: 1, spatialBlend: 1, playOnAwake: false, caption: a crate scrapes}}")


def page(emit, name, pos, yaw, title, text, reach=2.6):
    """A page lying on a surface; standing within `reach` (a box) shows Read. Its reading panel
    comes with `hud`."""
    _pages.append((name, title, text))
    emit(f"  - name: {name}")
    emit(f"    position: {vec(pos)}")
    emit(f"    rotation: [0, {yaw:g}, 0]")
    emit("    components:")
    emit(f"      BoxCollider: {{isTrigger: true, size: [{reach:g}, 2.4, {reach:g}]}}")
    emit(f"      PagePickup: {{correspondingUIPage: /PageHUD/{name}Panel}}")
    emit("      Light: {type: Point, color: [1, 0.95, 0.8, 1], intensity: 0.25, range: 1.1, scattering: 0.1}")
    emit("    children:")
    emit("      - name: Sheet")
    emit("        position: [0, 0.004, 0]")
    emit("        rotation: [0, 8, 0]")
    emit("        scale: [0.21, 0.004, 0.3]")
    emit("        components: {MeshRenderer: {mesh: cube, materials: [materials/items/paper.yaml]}}")


def closet(emit, pos, yaw):
    """A closet (facing +z before `yaw`) with a lamp inside that the light toolkit switches at every
    opening and closing. Used with E in desktop play."""
    emit("  - name: Closet")
    emit(f"    position: {vec(pos)}")
    emit(f"    rotation: [0, {yaw:g}, 0]")
    emit("    components:")
    emit("      BoxCollider: {size: [1.1, 2.2, 0.7], center: [0, 1.1, 0]}")
    emit("      Animator: {controller: animations/closet.controller.yaml}")
    emit("      AudioSource: {clip: sounds/closet.wav, volume: 0.8, spatialBlend: 1, playOnAwake: false, caption: a closet door creaks}")
    # The action sits on the lamp, not on the closet: the interact ray would perform an action on
    # the object it hits as well as the closet's own, and the two toggles would cancel out.
    emit("      ClosetController: {_onInteractAction: Lamp}")
    emit("    children:")
    for nm, p, s in (("Back", (0, 1.1, -0.33), (1.1, 2.2, 0.04)), ("Left", (-0.53, 1.1, 0), (0.04, 2.2, 0.7)),
                     ("Right", (0.53, 1.1, 0), (0.04, 2.2, 0.7)), ("Top", (0, 2.18, 0), (1.1, 0.04, 0.7)),
                     ("Bottom", (0, 0.02, 0), (1.1, 0.04, 0.7))):
        emit(f"      - name: {nm}")
        emit(f"        position: {vec(p)}")
        emit(f"        scale: {vec(s)}")
        emit("        components: {MeshRenderer: {mesh: cube, materials: [materials/items/closet.yaml]}}")
    emit("      - name: Door")
    emit("        position: [-0.53, 0, 0.35]")
    emit("        children:")
    emit("          - name: Leaf")
    emit("            position: [0.53, 1.1, 0]")
    emit("            scale: [1.06, 2.16, 0.04]")
    emit("            components: {MeshRenderer: {mesh: cube, materials: [materials/items/closet.yaml]}}")
    emit("          - name: Knob")
    emit("            position: [0.95, 1.05, 0.04]")
    emit("            scale: [0.05, 0.05, 0.05]")
    emit("            components: {MeshRenderer: {mesh: sphere, materials: [materials/items/brass.yaml]}}")
    emit("      - name: Lamp")
    emit("        position: [0, 1.9, 0]")
    emit("        components:")
    emit("          Light: {type: Point, color: [0.75, 1, 0.7, 1], intensity: 0.9, range: 2.6, scattering: 0.5}")
    emit("          LightController: {Tag: Closet}")
    emit("          LightAction: {Action: ToggleLight, ActionOn: Tag, Tag: Closet}")


# --- Managers and the interface --------------------------------------------------------------

def managers(emit):
    emit("  - name: Pickups")
    emit("    components:")
    emit(f"      PickupManager: {{interactButton: {HUD}/PickUp, slotParents: [{HUD}/Row/Slot0, {HUD}/Row/Slot1, {HUD}/Row/Slot2]}}")
    emit(f"      IconClickHandler: {{batteryTexture: {PICTURES['battery']}, flashlight: /Player, inventoryIcons: {icons()}}}")
    emit("  - name: Pages")
    emit(f"    components: {{PageManager: {{interactButton: {HUD}/Read}}}}")
    emit("  - name: LightManager")
    emit("    components: {LightManager: {TagContainers: [lights/1_MainGame.yaml]}}")


def _label(emit, ind, name, anchor, at, size, text, font, colour, align="MiddleCenter"):
    emit(f"{ind}- name: {name}")
    emit(f"{ind}  components:")
    emit(f"{ind}    RectTransform: {{anchorMin: {vec(anchor)}, anchorMax: {vec(anchor)}, anchoredPosition: {vec(at)}, sizeDelta: {vec(size)}}}")
    emit(f"{ind}    Text: {{text: \"{text}\", fontSize: {font}, color: {vec(colour)}, alignment: {align}}}")


def _button(emit, name, at, label, on_click=""):
    ind = "      "
    emit(f"{ind}- name: {name}")
    emit(f"{ind}  active: false")
    emit(f"{ind}  components:")
    emit(f"{ind}    RectTransform: {{anchorMin: [1, 0], anchorMax: [1, 0], anchoredPosition: {vec(at)}, sizeDelta: [300, 96]}}")
    emit(f"{ind}    Image: {{color: [0.09, 0.07, 0.06, 0.82]}}")
    emit(f"{ind}    Button: {{{on_click}}}")
    emit(f"{ind}  children:")
    emit(f"{ind}    - name: Edge")
    emit(f"{ind}      components:")
    emit(f"{ind}        RectTransform: {{anchorMin: [0, 0], anchorMax: [0, 1], pivot: [0, 0.5], sizeDelta: [8, 0]}}")
    emit(f"{ind}        Image: {{color: [0.7, 0.12, 0.08, 1], raycastTarget: false}}")
    emit(f"{ind}    - name: Label")
    emit(f"{ind}      components:")
    emit(f"{ind}        RectTransform: {{anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}}")
    emit(f"{ind}        Text: {{text: \"{label}\", fontSize: 44, color: [0.92, 0.88, 0.82, 1], alignment: MiddleCenter}}")


def hud(emit):
    """The item interface: the inventory row bottom centre (its icons take clicks, above the look
    area), the action buttons on the right, the flashlight button and battery bar, the prompt,
    feedback and looking-at labels, the cursor mark; then the reading panels on their own canvas."""
    emit(f"  - name: {HUD[1:]}")
    emit("    components:")
    emit("      RectTransform: {}")
    emit("      Canvas: {sortingOrder: 1}")
    emit("      CanvasScaler: {uiScaleMode: ScaleWithScreenSize, referenceResolution: [1920, 1080], matchWidthOrHeight: 1}")
    emit("    children:")
    emit("      - name: Row")
    emit("        components:")
    # Clear of the banner along the bottom edge.
    emit("          RectTransform: {anchorMin: [0.5, 0], anchorMax: [0.5, 0], pivot: [0.5, 0], anchoredPosition: [0, 50], sizeDelta: [450, 140]}")
    emit("          SafeArea: {}")
    emit("        children:")
    for i in range(3):
        emit(f"          - name: Slot{i}")
        emit("            components:")
        emit(f"              RectTransform: {{anchorMin: [0, 0.5], anchorMax: [0, 0.5], anchoredPosition: [{75 + 150 * i}, 0], sizeDelta: [132, 132]}}")
        emit("              Image: {color: [0.05, 0.045, 0.04, 0.78]}")
        emit("            children:")
        emit("              - name: Rim")
        emit("                components:")
        emit("                  RectTransform: {anchorMin: [0, 1], anchorMax: [1, 1], pivot: [0.5, 1], sizeDelta: [0, 4]}")
        emit("                  Image: {color: [0.45, 0.38, 0.3, 0.9], raycastTarget: false}")
        emit("              - name: Icon")
        emit("                active: false")
        emit("                components:")
        emit("                  RectTransform: {sizeDelta: [112, 112]}")
        emit("                  RawImage: {}")
    _button(emit, "PickUp", (-200, 430), "Pick up", f"onClick: [{{target: /Pickups, call: PickupManager.TryCollectCurrent}}]")
    _button(emit, "Use", (-200, 545), "Use")
    _button(emit, "Read", (-200, 660), "Read", f"onClick: [{{target: /Pages, call: PageManager.OnInteractButtonPressed}}]")
    _button(emit, "Push", (-200, 775), "Push", "onClick: [{target: /CrateZone/Scrape, call: AudioSource.Play}]")
    emit("      - name: FlashlightButton")
    emit("        components:")
    emit("          RectTransform: {anchorMin: [1, 0], anchorMax: [1, 0], anchoredPosition: [-130, 230], sizeDelta: [150, 150]}")
    emit("          SafeArea: {}")
    emit("          Image: {sprite: textures/ui_circle.png, color: [0.12, 0.1, 0.08, 0.75]}")
    emit("          Button: {}")
    emit("        children:")
    emit("          - name: Glyph")
    emit("            components:")
    emit("              RectTransform: {sizeDelta: [110, 110]}")
    emit("              RawImage: {texture: textures/items/flashlight_glyph.png, raycastTarget: false}")
    emit("      - name: Battery")
    emit("        components:")
    emit("          RectTransform: {anchorMin: [0, 1], anchorMax: [0, 1], pivot: [0, 1], anchoredPosition: [40, -88], sizeDelta: [300, 24]}")
    emit("          SafeArea: {}")
    emit("          Image: {color: [0.08, 0.08, 0.08, 0.8]}")
    emit("          Slider: {minValue: 0, maxValue: 1, value: 1, fillRect: Fill, interactable: false}")
    emit("        children:")
    emit("          - name: Fill")
    emit("            components:")
    emit("              RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], pivot: [0, 0.5], sizeDelta: [-6, -6]}")
    emit("              Image: {color: [0, 1, 0, 1], raycastTarget: false}")
    emit("          - name: Glyph")
    emit("            components:")
    emit("              RectTransform: {anchorMin: [1, 0.5], anchorMax: [1, 0.5], anchoredPosition: [30, 0], sizeDelta: [40, 40]}")
    emit("              RawImage: {texture: textures/items/flashlight_glyph.png, color: [1, 1, 1, 0.8], raycastTarget: false}")
    ind = "      "
    _label(emit, ind, "Prompt", (0.5, 0), (0, 215), (900, 60), "", 40, (0.95, 0.9, 0.8, 1))
    _label(emit, ind, "LookingAt", (0.5, 0.5), (0, -70), (900, 50), "", 34, (0.85, 0.8, 0.7, 0.9))
    _label(emit, ind, "Feedback", (0.5, 0.5), (0, 110), (1200, 70), "", 46, (0.95, 0.25, 0.18, 1))
    _label(emit, ind, "Cursor", (0.5, 0.5), (0, 0), (60, 60), "+", 44, (0, 0, 0, 1))
    emit("  - name: PageHUD")
    emit("    components:")
    emit("      RectTransform: {}")
    emit("      Canvas: {sortingOrder: 4}")
    emit("      CanvasScaler: {uiScaleMode: ScaleWithScreenSize, referenceResolution: [1920, 1080], matchWidthOrHeight: 1}")
    emit("    children:")
    for name, title, text in _pages:
        emit(f"      - name: {name}Panel")
        emit("        active: false")
        emit("        components:")
        emit("          RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}")
        emit("          SafeArea: {}")
        emit("          Image: {color: [0, 0, 0, 0.72]}")
        emit("          AudioSource: {clip: sounds/items/paper_rustle.wav, volume: 0.8, playOnAwake: true}")
        emit("        children:")
        emit("          - name: Sheet")
        emit("            components:")
        emit("              RectTransform: {sizeDelta: [780, 960]}")
        emit("              RawImage: {texture: textures/page.png}")
        emit("            children:")
        _label(emit, "              ", "Title", (0.5, 1), (0, -90), (640, 70), title, 48, (0.2, 0.08, 0.05, 1))
        emit("              - name: Body")
        emit("                components:")
        emit("                  RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [-150, -300], anchoredPosition: [0, -20]}")
        emit(f"                  Text: {{text: \"{text}\", fontSize: 34, lineSpacing: 1.25, color: [0.12, 0.09, 0.07, 1], alignment: UpperLeft}}")
        emit("          - name: Close")
        emit("            components:")
        emit("              RectTransform: {anchoredPosition: [0, -415], sizeDelta: [260, 90]}")
        emit("              Image: {color: [0.09, 0.07, 0.06, 0.9]}")
        emit(f"              Button: {{onClick: [{{target: ., call: ClosePage.ClosePageUI}}]}}")
        emit(f"              ClosePage: {{pageUI: /PageHUD/{name}Panel}}")
        emit("            children:")
        _label(emit, "              ", "Label", (0.5, 0.5), (0, 0), (260, 90), "Close", 42, (0.92, 0.88, 0.82, 1))
