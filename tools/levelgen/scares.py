#!/usr/bin/env python3
"""The level's scares and ambience: flickering bulbs, the study monitor, the jump scare, the shadow
at the corridor's end, the gasp zone and its typed messages, world texts on walls, sound and enable
triggers. make_level.py calls the placement functions with positions and an `emit(line)` writer.
Run on its own, this writes the meshes these objects use (content/meshes/*.obj)."""
import math
import os

# Where generated files go: the content folder, or the folder GLOAM_LEVELGEN_OUT names (the test
# that compares a fresh generation with the committed content writes there).
CONTENT = os.environ.get("GLOAM_LEVELGEN_OUT") or os.path.join(os.path.dirname(__file__), "..", "..", "content")
CAMERA = "/Player/Camera"


def vec(v):
    return "[" + ", ".join(f"{x:g}" for x in v) + "]"


def bulb_flickers(emit, bulbs):
    """bulbs: (light path, its intensity, seconds between chances). Each flickers between a
    glimmer and a little over its own brightness, in short stutters."""
    for path, intensity, every in bulbs:
        name = path.strip("/").replace("/", "_") + "Flicker"
        emit(f"  - name: {name}")
        emit("    components:")
        emit(f"      SimpleBulbFlicker: {{bulbLight: {path}, minIntensity: {0.12 * intensity:.3g}, "
             f"maxIntensity: {1.2 * intensity:.3g}, flickerSpeed: 0.06, timeBetweenFlickers: {every:g}, "
             f"flickerChance: 0.4, flickerDuration: 0.2}}")


def monitor(emit, pos, yaw):
    """An old monitor that switches itself on and off (its animation calls the operations)."""
    emit("  - name: StudyMonitor")
    emit(f"    position: {vec(pos)}")
    emit(f"    rotation: [0, {yaw:g}, 0]")
    emit("    components:")
    emit("      MeshRenderer:")
    emit("        mesh: meshes/monitor.obj")
    emit("        materials: [materials/scares/monitor_case.yaml, materials/scares/monitor_bezel.yaml, materials/scares/screen_off.yaml]")
    emit("      ToggleMonitorMaterial: {mat1: materials/scares/screen_on.yaml, mat2: materials/scares/screen_off.yaml}")
    emit("      Animator: {controller: animations/scares/monitor.controller.yaml}")


def jump_scare(emit, pos, size):
    """A volume across the player's route; a second after the player walks in, a figure drops in
    front of the view with a sting."""
    emit("  - name: JumpscareTrigger")
    emit(f"    position: {vec(pos)}")
    emit("    components:")
    emit(f"      BoxCollider: {{isTrigger: true, size: {vec(size)}}}")
    emit("      JumpscareCube: {enemyTemplate: templates/JumpscareFigure.yaml, scareSound: sounds/jumpscare_sting.wav, scareCaption: scream}")


def _silhouette(emit):
    """The creature's standing figure (tools/meshgen) and its eyes, as children of the object just
    emitted; one mesh, so the shadow's material fades it whole."""
    emit("      - name: Silhouette")
    emit("        components: {MeshRenderer: {mesh: meshes/creature/standing.obj, materials: [materials/scares/shadow.yaml]}}")
    emit("      - name: Eyes")
    emit("        components: {MeshRenderer: {mesh: meshes/creature/standing_eyes.obj, materials: [materials/scares/shadow_eye.yaml]}}")


def shadow_figure(emit, pos, yaw, reach):
    """A smoky figure standing at `pos`, facing along `yaw`, that dissolves when the player's body
    comes within `reach` of it (a trigger box of that half-size around it)."""
    emit("  - name: ShadowFigure")
    emit(f"    position: {vec(pos)}")
    emit(f"    rotation: [0, {yaw:g}, 0]")
    emit("    components:")
    emit("      AudioSource: {volume: 1, spatialBlend: 1, playOnAwake: false, caption: something rushes at you}")
    emit(f"      BoxCollider: {{isTrigger: true, size: [{2 * reach:g}, 2.5, {2 * reach:g}], center: [0, 1.25, 0]}}")
    emit("      ShadowFigure:")
    emit("        shadowMesh: Silhouette")
    emit("        vanishSound: sounds/vanish_whoosh.wav")
    emit("        vanishParticles: templates/ShadowBurst.yaml")
    emit("        safeZone: /Player")
    emit("    children:")
    _silhouette(emit)


def hall_lamp(emit, pos):
    """A small lamp on a stool: the warm light the gasp zone puts out."""
    emit("  - name: HallLamp")
    emit(f"    position: {vec(pos)}")
    emit("    components:")
    emit("      Light: {type: Point, color: [1, 0.7, 0.42, 1], intensity: 0.9, range: 5, scattering: 0.5}")
    emit("    children:")
    emit("      - name: Stool")
    emit("        position: [0, -0.6, 0]")
    emit("        scale: [0.4, 1.1, 0.4]")
    emit("        components: {MeshRenderer: {mesh: cube, materials: [materials/level/wood.yaml]}}")
    emit("      - name: Shade")
    emit("        position: [0, 0.05, 0]")
    emit("        scale: [0.25, 0.2, 0.25]")
    emit("        components: {MeshRenderer: {mesh: cylinder, materials: [materials/scares/lamp_shade.yaml]}}")


def message_hud(emit, objective, first, second):
    """The canvas of typed messages: an objective at the top, two thoughts low in the middle."""
    emit("  - name: ScareHUD")
    emit("    components:")
    emit("      RectTransform: {}")
    emit("      Canvas: {sortingOrder: 2}")
    emit("      CanvasScaler: {uiScaleMode: ScaleWithScreenSize, referenceResolution: [1920, 1080], matchWidthOrHeight: 1}")
    emit("    children:")
    labels = [
        ("Objective", objective, (0.5, 1), (0, -70), 40, (0.85, 0.8, 0.7, 0.9), False),
        ("Message1", first, (0.5, 0), (0, 330), 52, (0.95, 0.92, 0.85, 1), True),
        ("Message2", second, (0.5, 0), (0, 250), 44, (0.8, 0.15, 0.1, 1), True),
    ]
    for name, text, anchor, at, size, colour, fades in labels:
        emit(f"      - name: {name}")
        emit("        components:")
        emit(f"          RectTransform: {{anchorMin: {vec(anchor)}, anchorMax: {vec(anchor)}, anchoredPosition: {vec(at)}, sizeDelta: [1600, 80]}}")
        emit("          SafeArea: {}")
        emit(f"          Text: {{fontSize: {size}, alignment: MiddleCenter, color: {vec(colour)}}}")
        emit(f"          TypewriterEffect: {{textComponent: ., fullText: \"{text}\", typingSpeed: 0.05, "
             f"autoDelete: {'true' if fades else 'false'}, deleteAfterSeconds: 3}}")
    # The captions' one line (when the player has them on), above every other bottom text.
    emit("      - name: Caption")
    emit("        components:")
    emit("          RectTransform: {anchorMin: [0.5, 0], anchorMax: [0.5, 0], sizeDelta: [1600, 64]}")
    emit("          Text: {fontSize: 40, alignment: MiddleCenter, color: [0.88, 0.88, 0.86, 1]}")
    emit("          CaptionLine: {}")
    # The bottom texts stack upwards from above the inventory row and never draw over each other:
    # the item prompt lowest, then the thoughts, then the caption.
    emit("  - name: BottomTexts")
    emit("    components:")
    emit("      StackLayout: {elements: [/ItemHUD/Prompt, /ScareHUD/Message2, /ScareHUD/Message1, /ScareHUD/Caption], start: 196, spacing: 4}")


def gasp_zone(emit, pos, size, replacement, show, destroy):
    """Fires once: types the two thoughts, replaces the objective, shows `show`, destroys `destroy`."""
    emit("  - name: GaspZone")
    emit(f"    position: {vec(pos)}")
    emit("    components:")
    emit(f"      BoxCollider: {{isTrigger: true, size: {vec(size)}}}")
    emit("      GaspTriggerZone:")
    emit("        textObject: /ScareHUD/Message1")
    emit("        textObject2: /ScareHUD/Message2")
    emit("        textToChange: /ScareHUD/Objective")
    emit(f"        replacementText: \"{replacement}\"")
    emit(f"        objectToActivate: {show}")
    emit(f"        objectToDestroy: {destroy}")


def wall_text(emit, name, pos, yaw, text, size=0.28):
    """Scrawled words at `pos`, read from the side `yaw` faces away from (yaw 0: read from -z).
    Hidden until the camera looks straight at them from within 10 units."""
    lines = text.split("\\n")
    width = max(len(l) for l in lines) * size * 0.62
    emit(f"  - name: {name}")
    emit(f"    position: {vec(pos)}")
    emit(f"    rotation: [0, {yaw:g}, 0]")
    emit("    components:")
    emit(f"      TextMesh: {{text: \"{text}\", characterSize: {size:g}, color: [0.8, 0.06, 0.03, 1]}}")
    # The volume the view ray must hit reaches a little past the letters, so a glance near them counts.
    emit(f"      BoxCollider: {{size: [{width + 0.5:.2f}, {len(lines) * size * 1.3 + 0.4:.2f}, 0.04]}}")
    emit(f"      TextRotate: {{playerCamera: {CAMERA}, maxDistance: 10}}")


def sound_trigger(emit, name, pos, size, sound, volume):
    emit(f"  - name: {name}")
    emit(f"    position: {vec(pos)}")
    emit("    components:")
    emit(f"      BoxCollider: {{isTrigger: true, size: {vec(size)}}}")
    caption = {"door_creak": ", caption: a door creaks"}.get(sound, "")
    emit(f"      AudioTrigger: {{soundToPlay: sounds/{sound}.wav, volume: {volume:g}{caption}}}")


def enable_trigger(emit, name, pos, size, target):
    emit(f"  - name: {name}")
    emit(f"    position: {vec(pos)}")
    emit("    components:")
    emit(f"      BoxCollider: {{isTrigger: true, size: {vec(size)}}}")
    emit(f"      EnableOnPlayer: {{objectToEnable: {target}}}")


def diagnostics(emit):
    """Logs how many objects are active once the level has started."""
    emit("  - name: Diagnostics")
    emit("    components: {Itemscheck: {}}")


def watcher(emit, name, pos, yaw):
    """A still, harmless silhouette with pale eyes, inactive until an enable trigger shows it."""
    emit(f"  - name: {name}")
    emit("    active: false")
    emit(f"    position: {vec(pos)}")
    emit(f"    rotation: [0, {yaw:g}, 0]")
    emit("    children:")
    _silhouette(emit)


# ---- meshes ----

class Obj:
    """Writes an .obj in the game's axes (left-handed, z forward); the reader mirrors z back."""

    def __init__(self, header):
        self.lines = [f"# {header}", "# Written by tools/levelgen/scares.py."]
        self.nv = 0

    def group(self, name):
        self.lines.append(f"g {name}")

    def quad(self, corners, normal):
        n = normal
        for c in corners:
            self.lines.append(f"v {c[0]:.4f} {c[1]:.4f} {-c[2]:.4f}")
        self.lines.append(f"vn {n[0]:.4f} {n[1]:.4f} {-n[2]:.4f}")
        self.nv += 4
        b = self.nv - 3
        vn = sum(1 for l in self.lines if l.startswith("vn "))
        self.lines.append(f"f {b}//{vn} {b + 1}//{vn} {b + 2}//{vn} {b + 3}//{vn}")

    def box(self, center, size):
        cx, cy, cz = center
        hx, hy, hz = (s / 2 for s in size)
        faces = [
            ((1, 0, 0), [(1, -1, -1), (1, 1, -1), (1, 1, 1), (1, -1, 1)]),
            ((-1, 0, 0), [(-1, -1, 1), (-1, 1, 1), (-1, 1, -1), (-1, -1, -1)]),
            ((0, 1, 0), [(-1, 1, -1), (-1, 1, 1), (1, 1, 1), (1, 1, -1)]),
            ((0, -1, 0), [(-1, -1, 1), (-1, -1, -1), (1, -1, -1), (1, -1, 1)]),
            ((0, 0, 1), [(1, -1, 1), (1, 1, 1), (-1, 1, 1), (-1, -1, 1)]),
            ((0, 0, -1), [(-1, -1, -1), (-1, 1, -1), (1, 1, -1), (1, -1, -1)]),
        ]
        for n, cs in faces:
            self.quad([(cx + a * hx, cy + b * hy, cz + c * hz) for a, b, c in cs], n)

    def ellipsoid(self, center, radii, tilt=0.0, rings=10, sides=14):
        """An ellipsoid, tilted about x by `tilt` degrees (positive leans its top forward)."""
        t = math.radians(tilt)

        def point(lat, lon):
            x, y, z = math.cos(lat) * math.sin(lon), math.sin(lat), math.cos(lat) * math.cos(lon)
            px, py, pz = x * radii[0], y * radii[1], z * radii[2]
            nx, ny, nz = x / radii[0], y / radii[1], z / radii[2]
            ry, rz = py * math.cos(t) - pz * math.sin(t), py * math.sin(t) + pz * math.cos(t)
            qy, qz = ny * math.cos(t) - nz * math.sin(t), ny * math.sin(t) + nz * math.cos(t)
            length = math.sqrt(nx * nx + qy * qy + qz * qz) or 1
            return (center[0] + px, center[1] + ry, center[2] + rz), (nx / length, qy / length, qz / length)

        for i in range(rings):
            a0 = -math.pi / 2 + math.pi * i / rings
            a1 = -math.pi / 2 + math.pi * (i + 1) / rings
            for j in range(sides):
                b0, b1 = 2 * math.pi * j / sides, 2 * math.pi * (j + 1) / sides
                ps = [point(a0, b0), point(a1, b0), point(a1, b1), point(a0, b1)]
                mid = point((a0 + a1) / 2, (b0 + b1) / 2)[1]
                self.quad([p for p, _ in ps], mid)

    def write(self, rel):
        path = os.path.join(CONTENT, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write("\n".join(self.lines) + "\n")


def write_meshes():
    # An old monitor, screen facing -z, resting on its base at the origin: case, bezel, screen.
    mon = Obj("An old monitor: case, bezel, screen (material slots 0, 1, 2); base at the origin, screen facing -z.")
    mon.group("case")
    mon.box((0, 0.3, 0.06), (0.5, 0.42, 0.42))
    mon.box((0, 0.03, 0.06), (0.3, 0.06, 0.25))
    mon.box((0, 0.09, 0.06), (0.08, 0.08, 0.08))
    mon.group("bezel")
    mon.box((0, 0.31, -0.16), (0.46, 0.38, 0.03))
    mon.group("screen")
    mon.quad([(-0.18, 0.19, -0.176), (-0.18, 0.43, -0.176), (0.18, 0.43, -0.176), (0.18, 0.19, -0.176)], (0, 0, -1))
    mon.write("meshes/monitor.obj")


if __name__ == "__main__":
    write_meshes()


# ---- marks ----

SHEET = "textures/surfaces/decals.png"
# The cells of the decal sheet (x, y, w, h; y up): the smear, the scratches, the handprint, drops.
CELLS = {"smear": (0, 0.5, 0.5, 0.5), "scratches": (0.5, 0.5, 0.5, 0.5), "hand": (0, 0, 0.5, 0.5),
         "drops": (0.5, 0, 0.5, 0.5)}


def mark(emit, name, kind, pos, face, size=0.6, turn=0, alpha=0.9):
    """A decal pressed onto the surface at `pos`. face: "floor", or the wall's facing as "+x",
    "-x", "+z", "-z" (the direction the wall's face looks into the room); `turn` spins the mark
    in its plane."""
    rot = {"floor": (90, turn, 0), "+z": (0, 180, turn), "-z": (0, 0, turn),
           "+x": (0, -90, turn), "-x": (0, 90, turn)}[face]
    if face == "floor":
        rot = (90, 0, turn)
    emit(f"  - name: {name}")
    emit(f"    position: {vec(pos)}")
    emit(f"    rotation: {vec(rot)}")
    w = size * (1.6 if kind == "smear" else 1)
    emit(f"    components: {{Decal: {{texture: {SHEET}, rect: {vec(CELLS[kind])}, size: {vec((w, size, 0.3))}, "
         f"color: [1, 1, 1, {alpha:g}]}}}}")


def marks(emit):
    """Blood, scratches and handprints where the creatures haunt (the study, the kitchen, the
    garage) and along the corridor, and a trail of drops and smears from the kitchen table to the
    boarded garage door and on to the car."""
    # The study: claw marks by the desk, a hand dragged down the east wall, blood on the boards.
    mark(emit, "MarkStudyScratch", "scratches", (10.9, 1.5, 7.9), "-z", 0.7)
    mark(emit, "MarkStudyHand", "hand", (11.9, 1.2, 4.9), "-x", 0.32, turn=-12)
    mark(emit, "MarkStudySmear", "smear", (9.6, 0.0, 4.3), "floor", 0.7, turn=25, alpha=0.8)
    # The corridor: a handprint where the scare drops, scratches low on the wall further on.
    mark(emit, "MarkCorridorHand", "hand", (-3.3, 1.35, 2.9), "-z", 0.3, turn=8)
    mark(emit, "MarkCorridorScratch", "scratches", (9.4, 0.7, 0.1), "+z", 0.55, turn=90)
    # The bathroom: a hand on the tiles over the bath.
    mark(emit, "MarkBathHand", "hand", (2.4, 1.25, 7.9), "-z", 0.3, turn=-20)
    # The kitchen: scratches by the watcher's corner and the trail to the garage door.
    mark(emit, "MarkKitchenScratch", "scratches", (11.9, 1.3, -5.6), "-x", 0.7)
    for i, (x, z, t) in enumerate(((6.8, -2.4, 10), (8.2, -2.1, 70), (9.6, -2.3, 140), (10.9, -2.0, 200))):
        mark(emit, f"MarkTrail{i}", "drops", (x, 0.0, z), "floor", 0.55, turn=t, alpha=0.85)
    mark(emit, "MarkTrailSmear", "smear", (11.9, 0.9, -1.2), "-x", 0.55, turn=-8)
    # The garage: the trail goes on towards the car and a hand on the wall by the workbench.
    for i, (x, z, t) in enumerate(((13.2, -2.0, 30), (14.6, -1.6, 100))):
        mark(emit, f"MarkGarageTrail{i}", "drops", (x, 0.0, z), "floor", 0.55, turn=t, alpha=0.85)
    mark(emit, "MarkGarageSmear", "smear", (15.6, 0.0, -1.2), "floor", 0.8, turn=-15, alpha=0.8)
    mark(emit, "MarkGarageHand", "hand", (18.2, 1.3, -7.9), "+z", 0.32, turn=15)
    # The front hall: a hand dragged along the wall towards the vestibule.
    mark(emit, "MarkHallSmear", "smear", (-17.5, 1.05, -2.9), "+z", 0.45, turn=-8, alpha=0.8)
    # The front door: claw marks across it at chest height, from this side.
    mark(emit, "MarkFrontDoorScratch", "scratches", (-21.79, 1.35, -0.05), "+x", 0.5, turn=-70, alpha=0.8)
