#!/usr/bin/env python3
"""Writes content/scenes/1_MainGame.yaml: the house, its lights, the player with the HUD, the
creatures and the vials. The layout is data here so walls and door gaps stay consistent."""
import os

import flow
import house
import items
import scares

# Door gaps (along the wall) and the places other modules are given.
DOOR_HALL = (0.8, 2.2)          # corridor -> front hall (the locked inner door), on x = -12
DOOR_GARAGE = (-2.9, -1.5)      # kitchen -> garage (the boards), on x = 12
HALL_DRAWER = (-15, 0, -2.62)   # the stuck drawer with the exit key, against the hall's south wall
CAR = (16.8, 0, -1.0)
# The crate stands on the car keys against the garage's east wall; pushed, it slides north along
# the wall, far enough that it never lands on a player standing anywhere in its volume.
GARAGE_CRATE = (20.2, 0.6, -3.3)
CRATE_PUSHED = (20.2, 0.6, -0.5)
EXIT_DOOR_ZONE = (-21.1, 1.2, 0)
INVENTORY_ICONS = items.icons()
EXIT_KEY_PICTURE = items.PICTURES["exit_key"]
CAR_KEYS_PICTURE = items.PICTURES["car_keys"]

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


# Rooms (x0, x1, z0, z1) with what they are made of and how they sound: wall and floor materials,
# the floor's footsteps and the room's reverb.
ROOMS = [
    ("Living", -12, 0, -8, 0, "wallpaper", "floor", "wood", "LivingRoom"),
    ("Kitchen", 0, 12, -8, 0, "wall_tile", "floor_tile", "tile", "Room"),
    ("Corridor", -12, 12, 0, 3, "plaster", "floor", "wood", "Hallway"),
    ("Bedroom", -12, -2, 3, 8, "wallpaper", "floor", "wood", "LivingRoom"),
    ("Bathroom", -2, 4, 3, 8, "wall_tile", "floor_tile", "tile", "Bathroom"),
    ("Study", 4, 12, 3, 8, "wallpaper_study", "floor", "wood", "Room"),
    ("Hall", -18, -12, -3, 3, "wallpaper_hall", "floor", "wood", "Hall"),
    ("Vestibule", -22, -18, -1.5, 1.5, "plaster", "floor_tile", "tile", "Hallway"),
    ("Garage", 12, 21, -8, 3, "garage_wall", "concrete", "concrete", "Garage"),
]


# Where the rooms open onto each other through doorless gaps, and the doors that shut (the room
# pair and the object whose presence keeps the door shut).
OPENINGS = [("Living", "Corridor"), ("Living", "Kitchen"), ("Kitchen", "Corridor"), ("Corridor", "Bedroom"),
            ("Corridor", "Bathroom"), ("Corridor", "Study"), ("Hall", "Vestibule")]
DOORS = [("Corridor", "Hall", "/HallDoorLock"), ("Kitchen", "Garage", "/GarageBoards")]


def audio_rooms():
    """Each room's sound: its reverb, what it opens onto, the doors that muffle what is behind them."""
    for r in ROOMS:
        name, x0, x1, z0, z1, reverb = r[0], r[1], r[2], r[3], r[4], r[8]
        opens = [f"/Room{b}" for a, b in OPENINGS if a == name]
        emit(f"  - name: Room{name}")
        emit(f"    position: {vec(((x0 + x1) / 2, WALL_H / 2, (z0 + z1) / 2))}")
        emit(f"    components: {{AudioRoom: {{size: {vec((x1 - x0, WALL_H, z1 - z0))}, reverb: {reverb}"
             + (f", openTo: [{', '.join(opens)}]" if opens else "") + "}}")
    for a, b, closer in DOORS:
        emit(f"  - name: Door{a}{b}")
        emit(f"    components: {{AudioDoor: {{roomA: /Room{a}, roomB: /Room{b}, closedBy: {closer}}}}}")


FLOOR_STEPS = {k: f"[sounds/footstep_{k}_1.wav, sounds/footstep_{k}_2.wav, sounds/footstep_{k}_3.wav]"
               for k in ("wood", "tile", "concrete")}


def room_at(x, z):
    for r in ROOMS:
        if r[1] <= x <= r[2] and r[3] <= z <= r[4]:
            return r
    return None


def wall(name, a, b, gaps=()):
    """A wall from a to b (axis-aligned, on the floor) with door gaps (start, end) along it. Each
    face takes the wall material of the room it faces; where the two differ the wall is two
    half-thick leaves. House walls get skirting on their faces and a frame round each door."""
    horizontal = a[1] == b[1]
    lo, hi = (a[0], b[0]) if horizontal else (a[1], b[1])
    fixed = a[1] if horizontal else a[0]
    cuts = sorted(gaps)
    # Pieces also end where the rooms along the wall change, so each face can change material.
    edges = sorted({e for r in ROOMS for e in ((r[1], r[2]) if horizontal else (r[3], r[4])) if lo < e < hi})
    spans, start = [], lo
    for g0, g1 in cuts:
        spans.append((start, g0, 0, WALL_H))
        spans.append((g0, g1, DOOR_H, WALL_H))  # the lintel over the door
        start = g1
    spans.append((start, hi, 0, WALL_H))
    pieces = []
    for p0, p1, y0, y1 in spans:
        inner = [e for e in edges if p0 < e < p1] if y0 == 0 else []
        for q0, q1 in zip([p0] + inner, inner + [p1]):
            pieces.append((q0, q1, y0, y1))

    def side_room(along, side):
        return room_at(along, fixed + side * 0.3) if horizontal else room_at(fixed + side * 0.3, along)

    def place(n, along, y, length, h, thick, mat, collider, off=0.0):
        if horizontal:
            pos, size = (along, y, fixed + off), (length, h, thick)
        else:
            pos, size = (fixed + off, y, along), (thick, h, length)
        box(n, pos, size, mat, layer="Obstruction" if collider else "", collider=collider)

    house = False
    for i, (p0, p1, y0, y1) in enumerate(pieces):
        if p1 - p0 < 0.01:
            continue
        mid, length, h = (p0 + p1) / 2, p1 - p0, y1 - y0
        rooms = {side: side_room(mid, side) for side in (-1, 1)}
        mats = {side: (r or rooms[-side])[5] for side, r in rooms.items()}
        if mats[-1] == mats[1]:
            place(f"{name}_{i}", mid, y0 + h / 2, length, h, WALL_T, mats[1], True)
        else:
            for side, tag in ((-1, "A"), (1, "B")):
                place(f"{name}_{i}{tag}", mid, y0 + h / 2, length, h, WALL_T / 2, mats[side], True, side * WALL_T / 4)
        house = house or any(r and r[0] != "Garage" for r in rooms.values())
    # Skirting runs the length of each full-height stretch on the faces that are house rooms.
    for i, (p0, p1, y0, y1) in enumerate(spans):
        if y0 != 0 or p1 - p0 < 0.01:
            continue
        for side, tag in ((-1, "A"), (1, "B")):
            r = side_room((p0 + p1) / 2, side)
            if r and r[0] != "Garage":
                place(f"{name}_{i}Skirt{tag}", (p0 + p1) / 2, 0.07, p1 - p0, 0.14, 0.03, "trim", False,
                      side * (WALL_T / 2 + 0.015))
    if house:
        for j, (g0, g1) in enumerate(cuts):
            for k, at in enumerate((g0 + 0.04, g1 - 0.04)):
                place(f"{name}_Door{j}Jamb{k}", at, DOOR_H / 2, 0.08, DOOR_H, WALL_T + 0.06, "trim", False)
            place(f"{name}_Door{j}Head", (g0 + g1) / 2, DOOR_H + 0.05, g1 - g0 + 0.08, 0.1, WALL_T + 0.06, "trim", False)


def bulb(name, pos, intensity=1.2, colour=(1, 0.72, 0.45), rng=7):
    emit(f"  - name: {name}")
    emit(f"    position: {vec(pos)}")
    emit(f"    components:")
    emit(f"      Light: {{type: Point, color: {vec(colour + (1,))}, intensity: {intensity:g}, range: {rng:g}, scattering: 0.6}}")
    emit(f"    children:")
    emit(f"      - name: Glass")
    emit(f"        scale: [0.12, 0.16, 0.12]")
    emit(f"        components: {{MeshRenderer: {{mesh: sphere, materials: [materials/level/bulb.yaml]}}}}")


def creature(name, pos, yaw, patrol=3):
    emit(f"  - name: {name}")
    emit(f"    tag: Enemy")
    emit(f"    position: {vec(pos)}")
    emit(f"    rotation: [0, {yaw:g}, 0]")
    emit(f"    components:")
    # Slower than the walking player (3), so a chase can be outrun.
    emit(f"      NavMeshAgent: {{speed: 2.3, acceleration: 10, angularSpeed: 240, radius: 0.35, height: 1.9}}")
    emit(f"      Animator: {{controller: animations/creature.controller.yaml}}")
    emit(f"      CapsuleCollider: {{isTrigger: true, radius: 1.3, height: 2.6, center: [0, 1, 0]}}")
    emit(f"      EnemyDamage: {{damageAmount: 8, damageCooldown: 2}}")
    emit(f"      EnemyChase:")
    emit(f"        player: /Player")
    emit(f"        obstructionLayer: [Obstruction]")
    # Short sight and a short drift: each creature haunts its own rooms and crosses the corridor
    # now and then instead of roaming the whole house towards the player.
    emit(f"        chaseRadius: 7")
    emit(f"        patrolRadius: {patrol:g}")
    emit(f"        patrolWaitTime: 6")
    emit(f"        pounceCooldown: 8")
    emit(f"        breathingAudioSource: Breath")
    emit(f"    children:")
    emit(f"      - name: Breath")
    emit(f"        position: [0, 1.6, 0]")
    emit(f"        components: {{AudioSource: {{clip: sounds/breathing_loop.wav, loop: true, volume: 0, spatialBlend: 1, playOnAwake: false, caption: breathing}}}}")
    emit(f"      - name: Body")
    emit(f"        children:")
    creature_body(emit, "        ")


def creature_body(emit, ind):
    """The creature's jointed figure (meshes from tools/meshgen): each part hangs from its joint,
    so the animations turn Hips, Neck, the shoulders, elbows, hips and knees."""
    def part(name, pos, mesh, children=()):
        emit(f"{ind}  - name: {name}")
        emit(f"{ind}    position: {vec(pos)}")
        emit(f"{ind}    components: {{MeshRenderer: {{mesh: meshes/creature/{mesh}.obj, materials: [materials/level/creature.yaml]}}}}")
        if children:
            emit(f"{ind}    children:")
            for c in children:
                c(ind + "    ")

    def eyes(i):
        for side, x in (("L", -0.032), ("R", 0.032)):
            emit(f"{i}  - name: Eye{side}")
            emit(f"{i}    position: [{x:g}, 0.143, 0.108]")
            emit(f"{i}    scale: [0.026, 0.02, 0.02]")
            emit(f"{i}    components: {{MeshRenderer: {{mesh: sphere, materials: [materials/level/creature_eye.yaml]}}}}")

    def sub(f, *a, **k):
        return lambda i: f(i, *a, **k)

    def part_at(i, name, pos, mesh, children=()):
        nonlocal ind
        saved, ind = ind, i
        part(name, pos, mesh, children)
        ind = saved

    arm = lambda side, x: sub(part_at, f"Shoulder{side}", (x, 0.63, 0.1), "upper_arm",
                              [sub(part_at, f"Elbow{side}", (0, -0.42, 0), "forearm")])
    leg = lambda side, x: part(f"Hip{side}", (x, 1.0, 0), "thigh", [sub(part_at, f"Knee{side}", (0, -0.5, 0), "shin")])
    part("Hips", (0, 1.0, 0), "torso", [sub(part_at, "Neck", (0, 0.72, 0.115), "head", [eyes]), arm("L", -0.21), arm("R", 0.21)])
    leg("L", -0.1)
    leg("R", 0.1)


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


def floor(name, x0, x1, z0, z1, material, steps):
    box(name, ((x0 + x1) / 2, -0.1, (z0 + z1) / 2), (x1 - x0 + 0.2, 0.2, z1 - z0 + 0.2), material, layer="",
        extra=f"      FloorSurface: {{clips: {FLOOR_STEPS[steps]}, volume: {0.45 if steps == 'wood' else 0.55}}}")


def ceiling(name, x0, x1, z0, z1):
    box(name, ((x0 + x1) / 2, WALL_H + 0.1, (z0 + z1) / 2), (x1 - x0 + 0.2, 0.2, z1 - z0 + 0.2), "ceiling",
        layer="", static=False, collider=False)


def layout():
    """Rooms (x0, x1, z0, z1): living [-12, 0]x[-8, 0], kitchen [0, 12]x[-8, 0], corridor [-12, 12]x[0, 3],
    bedroom [-12, -2]x[3, 8], bathroom [-2, 4]x[3, 8], study [4, 12]x[3, 8], front hall [-18, -12]x[-3, 3],
    vestibule [-22, -18]x[-1.5, 1.5], garage [12, 21]x[-8, 3]."""
    for r in ROOMS:
        floor("Floor" + r[0], r[1], r[2], r[3], r[4], r[6], r[7])
    ceiling("Ceiling", -12, 12, -8, 8)
    ceiling("CeilingHall", -22, -12, -3, 3)
    ceiling("CeilingGarage", 12, 21, -8, 3)
    wall("OuterSouth", (-12, -8), (12, -8))
    wall("OuterNorth", (-12, 8), (12, 8))
    wall("OuterWest", (-12, -8), (-12, 8), gaps=[DOOR_HALL])
    wall("OuterEast", (12, -8), (12, 8), gaps=[DOOR_GARAGE])
    # Living room | kitchen, and both onto the corridor.
    wall("LivingKitchen", (0, -8), (0, 0), gaps=[(-5, -3.6)])
    wall("CorridorSouth", (-12, 0), (12, 0), gaps=[(-7, -5.6), (5, 6.4)])
    wall("CorridorNorth", (-12, 3), (12, 3), gaps=[(-8, -6.6), (0.2, 1.6), (7, 8.4)])
    wall("BedBath", (-2, 3), (-2, 8))
    wall("BathStudy", (4, 3), (4, 8))
    # The front hall and its vestibule, behind the locked inner door at the corridor's west end.
    wall("HallNorth", (-18, 3), (-12, 3))
    wall("HallSouth", (-18, -3), (-12, -3))
    wall("HallWest", (-18, -3), (-18, 3), gaps=[(-0.7, 0.7)])
    wall("VestNorth", (-22, 1.5), (-18, 1.5))
    wall("VestSouth", (-22, -1.5), (-18, -1.5))
    wall("VestWest", (-22, -1.5), (-22, 1.5))
    # The garage, boarded up from the kitchen.
    wall("GarageSouth", (12, -8), (21, -8))
    wall("GarageNorth", (12, 3), (21, 3))
    wall("GarageEast", (21, -8), (21, 3))
    furnish()
    # Bulbs: warm, weak, far apart; the flashlight does the rest.
    bulb("LivingBulb", (-6, 2.7, -4))
    bulb("KitchenBulb", (6, 2.7, -4), intensity=0.9)
    bulb("CorridorBulb", (0, 2.7, 1.5), intensity=0.7, colour=(0.8, 0.85, 1.0))
    bulb("BedroomBulb", (-7, 2.7, 5.5), intensity=0.6)
    bulb("StudyBulb", (8, 2.7, 5.5), intensity=0.8, colour=(0.6, 0.9, 0.7))
    bulb("HallBulb", (-15, 2.7, 0), intensity=0.7)
    bulb("VestibuleBulb", (-20, 2.7, 0), intensity=0.5, colour=(1, 0.5, 0.35), rng=5)
    bulb("GarageBulb", (16.5, 2.75, -2.5), intensity=0.9, colour=(0.75, 0.9, 1.0), rng=9)


def furnish():
    # Living room: sofa facing the coffee table, shelves on the west wall, a standing lamp.
    house.sofa(emit, "Sofa", (-9, 0, -7.3))
    house.cabinet(emit, "Sideboard", (-3.5, 0, -7.6), size=(1.3, 0.9, 0.5))
    house.table(emit, "CoffeeTable", (-8, 0, -4.5), size=(1.2, 0.5, 0.7))  # the flashlight lies on it
    house.shelves(emit, "Bookcase", (-11.78, 0, -2.5), yaw=90, size=(2.2, 2.1, 0.4))
    house.lamp(emit, "StandingLamp", (-11.4, 0, -7.4))
    # Kitchen: a counter run along the south wall, the fridge, a table with chairs.
    house.cabinet(emit, "Counter", (6, 0, -7.65), size=(7, 0.9, 0.6), top="tile")
    house.fridge(emit, "Fridge", (11.5, 0, -0.6), yaw=-90)
    house.table(emit, "KitchenTable", (6.5, 0, -3.5), size=(1.8, 0.78, 1.0))
    house.chair(emit, "ChairA", (6.5, 0, -2.6), yaw=180)
    house.chair(emit, "ChairB", (6.5, 0, -4.4))
    # Bedroom.
    house.bed(emit, "Bed", (-9, 0, 6.85), yaw=180)
    house.cabinet(emit, "Nightstand", (-11.45, 0, 7.6), yaw=180, size=(0.5, 0.55, 0.45))
    house.wardrobe(emit, "Wardrobe", (-3, 0, 7.62), yaw=180)
    # Bathroom.
    house.bath(emit, "Bathtub", (1.6, 0, 7.5))
    house.toilet(emit, "Toilet", (-1.5, 0, 7.6), yaw=180)
    house.sink(emit, "Sink", (3.7, 0, 5.2), yaw=-90)
    # Study: the desk the monitor stands on, shelves, a filing cabinet.
    house.table(emit, "Desk", (9, 0, 7.4), size=(1.8, 0.76, 0.8))
    house.chair(emit, "DeskChair", (9, 0, 6.6), yaw=180)
    house.shelves(emit, "StudyShelves", (11.78, 0, 5.4), yaw=-90, size=(1.8, 2.0, 0.4))
    house.cabinet(emit, "FilingCabinet", (4.45, 0, 6.8), yaw=90, size=(0.6, 1.2, 0.5))
    # Front hall: a bench and a coat stand (the stuck drawer comes with the items).
    house.table(emit, "HallBench", (-15.5, 0, 2.7), size=(1.4, 0.45, 0.4))
    house.lamp(emit, "CoatStand", (-17.6, 0, 2.6))
    # Someone watches the hall from beside the vestibule, hung crooked, its eyes scratched out.
    house.portrait(emit, "HallPortrait", (-17.88, 1.6, -2.2), yaw=-90, tilt=5, size=(0.78, 1.04))
    # Garage: the car, the workbench, shelving, drums, the roller door.
    house.car(emit, "Car", CAR)
    house.workbench(emit, "Workbench", (16.5, 0, -7.55))
    house.shelves(emit, "GarageShelves", (20.78, 0, -5.6), yaw=-90, size=(1.8, 2.2, 0.45), books=False)
    house.barrel(emit, "DrumA", (20.3, 0, -7.4))
    house.barrel(emit, "DrumB", (19.5, 0, -7.5))
    box("RollerDoor", (20.93, 1.3, -0.5), (0.05, 2.6, 3.6), "rust", layer="", collider=False)
    # The front door at the end of the vestibule.
    box("ExitDoorPanel", (-21.85, 1.1, 0), (0.1, 2.2, 1.1), "exit_door", layer="Obstruction")
    front_door_trim(-21.8)
    box("DoorMat", (-20.6, 0.01, 0), (0.8, 0.02, 1.2), "fabric", layer="", collider=False)


def front_door_trim(face):
    """What makes the front door read as the way out from across the vestibule: a frame, four
    raised panels, a brass knob with its keyhole, a deadbolt and a letterbox, all on the face at
    x = `face` looking into the house; none of it blocks (the panel does)."""
    def part(name, pos, size, material, mesh="cube"):
        emit(f"  - name: ExitDoor{name}")
        emit("    static: true")
        emit(f"    position: {vec(pos)}")
        emit(f"    scale: {vec(size)}")
        emit(f"    components: {{MeshRenderer: {{mesh: {mesh}, materials: [materials/{material}.yaml]}}}}")

    for side, z in (("L", -0.61), ("R", 0.61)):
        part(f"Jamb{side}", (face + 0.01, 1.14, z), (0.06, 2.28, 0.12), "level/trim")
    part("Head", (face + 0.01, 2.3, 0), (0.06, 0.12, 1.34), "level/trim")
    for row, y, h in (("Upper", 1.6, 0.72), ("Lower", 0.58, 0.76)):
        for side, z in (("L", -0.24), ("R", 0.24)):
            part(f"{row}Panel{side}", (face + 0.005, y, z), (0.02, h, 0.38), "level/exit_door_panel")
    part("Letterbox", (face + 0.005, 1.1, 0), (0.02, 0.07, 0.3), "items/brass")
    part("LetterboxSlot", (face + 0.012, 1.1, 0), (0.01, 0.025, 0.24), "items/black_plastic")
    part("Knob", (face + 0.03, 1.0, 0.44), (0.07, 0.07, 0.07), "items/brass", mesh="sphere")
    part("Keyhole", (face + 0.008, 0.88, 0.44), (0.016, 0.1, 0.05), "items/brass")
    part("Deadbolt", (face + 0.02, 1.3, 0.44), (0.03, 0.06, 0.06), "items/brass", mesh="sphere")


def endings():
    """The exit door's volume in the vestibule and the car's, and the panel a win shows."""
    emit("  - name: PostFX")
    emit("    components:")
    emit("      PostProcessVolume:")
    emit("        profile:")
    emit("          vignette: {intensity: 0.3, smoothness: 0.45}")
    emit("          lensDistortion: {intensity: 0}")
    emit("          chromaticAberration: {intensity: 0.05}")
    emit("          colorGrading: {colorFilter: [1, 1, 1, 1]}")
    emit("          grain: {intensity: 0.3}")
    # The corners beat as a creature closes in, through walls: the player feels it first.
    emit("      DreadPulse: {player: /Player, farDistance: 9, nearDistance: 2.5}")
    # A win ends the danger and the errand: no creatures, no controls, no item prompts, no objective,
    # no health bar and no pause button over the end panel.
    calm = "objectsToDisable: [/Creature1, /Creature2, /Creature3, /HUD/Stick, /HUD/LookArea, /ItemHUD, /ScareHUD, /HUD/Health, /PauseHUD]"
    emit("  - name: ExitDoor")
    emit(f"    position: {vec(EXIT_DOOR_ZONE)}")
    emit("    components:")
    emit("      BoxCollider: {isTrigger: true, size: [1.4, 2.4, 2.6]}")
    emit("      AudioSource: {clip: sounds/wind_loop.wav, loop: true, volume: 0.5, spatialBlend: 1, playOnAwake: true, group: Ambience}")
    emit("      EndDoor:")
    emit("        watchedObject: /Player")
    emit(f"        inventorySlots: {INVENTORY_ICONS}")
    emit(f"        requiredTexture: {EXIT_KEY_PICTURE}")
    emit("        postProcessVolume: /PostFX")
    emit("        audioToDisable: .")
    emit("        objectToActivate: /EndPanel")
    emit(f"        {calm}")
    # The car's volume is the driver's side only (on the right, towards the crate): the way from
    # the boards to the crate passes the car's tail, and once entered the car wins the moment the
    # keys are in the row.
    emit("  - name: CarZone")
    emit(f"    position: {vec((CAR[0] + 1.55, 1.2, CAR[2] + 0.6))}")
    emit("    components:")
    emit("      BoxCollider: {isTrigger: true, size: [1.4, 2.4, 2.8]}")
    emit("      CarKeys:")
    emit("        watchedObject: /Player")
    emit(f"        inventorySlots: {INVENTORY_ICONS}")
    emit(f"        requiredTexture: {CAR_KEYS_PICTURE}")
    emit("        postProcessVolume: /PostFX")
    emit("        objectToActivate: /EndPanel")
    emit(f"        {calm}")
    emit("""  - name: EndPanel
    active: false
    components:
      RectTransform: {}
      Canvas: {sortingOrder: 20}
      CanvasScaler: {uiScaleMode: ScaleWithScreenSize, referenceResolution: [1920, 1080], matchWidthOrHeight: 1}
    children:
      - name: Shade
        components:
          RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
          Image: {color: [0, 0, 0, 0.55]}
      - name: Title
        components:
          RectTransform: {anchorMin: [0, 0.5], anchorMax: [1, 0.5], anchoredPosition: [0, 170], sizeDelta: [0, 200]}
          Text: {text: "You got out", fontSize: 130, color: [0.85, 0.8, 0.72, 1], alignment: MiddleCenter}
      - name: Subtitle
        components:
          RectTransform: {anchorMin: [0, 0.5], anchorMax: [1, 0.5], anchoredPosition: [0, 30], sizeDelta: [0, 100]}
          Text: {text: "Behind you, the house goes quiet. For now.", fontSize: 46, color: [0.6, 0.55, 0.55, 1], alignment: MiddleCenter}
      - name: Menu
        components:
          RectTransform: {anchorMin: [0.5, 0.5], anchorMax: [0.5, 0.5], anchoredPosition: [0, -180], sizeDelta: [380, 110]}
          Image: {color: [1, 1, 1, 1]}
          Button: {normalColor: [0.09, 0.07, 0.07, 0.9], pressedColor: [0.48, 0.05, 0.04, 1]}
          BackButton: {}
        children:
          - name: Label
            components:
              RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
              Text: {text: "Menu", fontSize: 56, color: [0.9, 0.86, 0.82, 1], alignment: MiddleCenter}""")


def main():
    emit("# 1_MainGame: a dark house (living room, kitchen, corridor, bedroom, bathroom, study, the front")
    emit("# hall with its vestibule, the garage with the car) with three creatures and three healing vials.")
    emit("# Written by tools/levelgen/make_level.py: edit that, not this.")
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
    layout()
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
    emit("      Footsteps: {source: Steps}")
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
    emit("            components: {Light: {type: Spot, color: [1, 0.95, 0.85, 1], intensity: 2.2, range: 16, spotAngle: 48, spotSoftness: 0.5, scattering: 1, shadows: true}, DustMotes: {count: 140, reach: 4.5}}")
    items.player_children(emit)
    emit("      - name: Steps")
    emit("        components: {AudioSource: {volume: 1, playOnAwake: false}}")
    emit("      - name: Drone1")
    emit("        components: {AudioSource: {clip: sounds/drone_near_loop.wav, loop: true, volume: 0.7, playOnAwake: false, caption: a low growl nearby}}")
    emit("      - name: Drone2")
    emit("        components: {AudioSource: {clip: sounds/drone_chase_loop.wav, loop: true, volume: 0.9, playOnAwake: false, caption: \"snarling, it is chasing you\"}}")
    emit("  - name: Settings")
    emit("    components: {SettingsManager: {}, OptionsLoader: {}}")
    # Three creatures, each far from the start and slower than the player, with a short drift so
    # it haunts its own part of the house: the study, the kitchen, the garage.
    creature("Creature1", (10.5, 0, 4.6), 200)
    creature("Creature2", (9.5, 0, -5.8), 270, patrol=2.5)
    creature("Creature3", (19.5, 0, 1.2), 250, patrol=2.5)
    vial("Vial1", (9, 0.95, -7.6))
    vial("Vial2", (-3, 0.7, 5))
    # The items and what they open (items.py). The way out: the key on the study desk opens the
    # hall door, the stuck drawer in the hall gives the front-door key, the front door lets the
    # player out. The car: the crowbar in the bedroom prises the boards off the garage door, the
    # crate in the garage stands on the car keys, the car takes the player away.
    items.managers(emit)
    items.flashlight(emit, (-8, 0.53, -4.5), 30)
    items.closet(emit, (-11.45, 0, -5.6), 90)
    items.page(emit, "KitchenPage", (7, 0.81, -3.5), -20, "Kitchen, 3 a.m.",
               "It came through the walls again tonight. I locked the door to the front hall and left "
               "the key on the desk in the study.\\n\\nThe front door key is in the hall, in the drawer "
               "that sticks. Pull it hard.\\n\\nDon't use the lights. It follows the lights.")
    items.battery(emit, "CounterBattery", (3.5, 1.0, -7.5))
    items.battery(emit, "HallBattery", (-1.5, 0, 2.5))
    items.key(emit, "HouseKey", (9.75, 0.8, 7.15), 30)
    items.locked_door(emit, "HallDoor", (-12, 0, 1.5), -90, 1.4, (-11.05, 1.5, 1.5), (1.7, 3, 2.6),
                      item="key", behind="wind_loop", behind_volume=0.3)
    items.drawer(emit, HALL_DRAWER, 0, gives="exit_key")
    vial("Vial3", (-15.8, 0.6, 2.7))
    items.crowbar(emit, "Crowbar", (-6.6, 0.02, 6.9), 70)
    items.page(emit, "BedPage", (-9, 0.61, 6.2), 15, "Bedroom",
               "I nailed the garage shut and left the crowbar in here. It can't use tools.\\n\\n"
               "The car keys are in the garage, under the big crate by the roller door.\\n\\n"
               "If you are reading this, I never made it to the car.")
    items.battery_item(emit, "SpareBattery", (-11.3, 0.02, 4.2), 40)
    items.boards(emit, "GarageBoards", (12, 0, -2.2), 90, 1.4, (11.05, 1.5, -2.2), (1.7, 3, 2.4), item="crowbar")
    items.crate(emit, GARAGE_CRATE, CRATE_PUSHED, size=(1.2, 1.2, 1.2), reach=2.8)
    # Under the crate: its volume is smaller than the crate, so nobody reaches it before the push.
    items.car_keys(emit, "CarKeys", (GARAGE_CRATE[0], 0.02, GARAGE_CRATE[2]), 30, radius=0.5)
    endings()
    audio_rooms()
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
    scares.marks(emit)
    scares.diagnostics(emit)
    # The HUD: joystick bottom left, look area on the right half, health top left, blood overlay.
    # Controls keep inside the display's safe area; the overlay and the look area fill the screen.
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
          SafeArea: {}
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
          SafeArea: {}
          Image: {color: [0.08, 0.08, 0.08, 0.8]}
          Slider: {minValue: 0, maxValue: 100, value: 100, fillRect: Fill, interactable: false}
        children:
          - name: Fill
            components:
              RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], pivot: [0, 0.5], sizeDelta: [-6, -6]}
              Image: {color: [0, 1, 0, 1], raycastTarget: false}""")
    items.hud(emit)
    flow.level_flow(emit)  # opening, fade, pause, screen fit (flow.py)
    # Into the folder GLOAM_LEVELGEN_OUT names when the check runs us, never over the committed one.
    path = os.path.join(scares.CONTENT, "scenes", "1_MainGame.yaml")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
