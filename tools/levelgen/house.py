"""Furniture, trims and the car for the level generator: each piece is a few boxes, cylinders and
spheres under one parent, so it reads as what it is in the flashlight and blocks as one thing.
Only the parts that block carry colliders (the navmesh is baked from them)."""


def vec(v):
    return "[" + ", ".join(f"{x:g}" for x in v) + "]"


class Piece:
    """A parent object at `pos` turned by `yaw` with parts in its own space."""

    def __init__(self, emit, name, pos, yaw=0, layer="Obstruction"):
        self.emit = emit
        emit(f"  - name: {name}")
        emit(f"    static: true")
        if layer:
            emit(f"    layer: {layer}")
        emit(f"    position: {vec(pos)}")
        if yaw:
            emit(f"    rotation: [0, {yaw:g}, 0]")
        emit(f"    children:")
        self.layer = layer

    def part(self, name, pos, size, material, mesh="cube", collider=True, rot=None):
        e = self.emit
        e(f"      - name: {name}")
        e(f"        static: true")
        if self.layer and collider:
            e(f"        layer: {self.layer}")
        e(f"        position: {vec(pos)}")
        if rot:
            e(f"        rotation: {vec(rot)}")
        e(f"        scale: {vec(size)}")
        comps = f"MeshRenderer: {{mesh: {mesh}, materials: [materials/level/{material}.yaml]}}"
        if collider:
            comps += ", BoxCollider: {}"
        e(f"        components: {{{comps}}}")
        return self


def table(emit, name, pos, size=(1.6, 0.78, 0.9), yaw=0, material="wood"):
    w, h, d = size
    p = Piece(emit, name, pos, yaw)
    p.part("Top", (0, h - 0.03, 0), (w, 0.06, d), material)
    for i, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        p.part(f"Leg{i}", (sx * (w / 2 - 0.06), (h - 0.06) / 2, sz * (d / 2 - 0.06)), (0.07, h - 0.06, 0.07), material,
               collider=False)
    return p


def chair(emit, name, pos, yaw=0):
    p = Piece(emit, name, pos, yaw)
    p.part("Seat", (0, 0.45, 0), (0.45, 0.05, 0.45), "wood")
    p.part("Back", (0, 0.75, -0.2), (0.45, 0.55, 0.05), "wood", collider=False)
    for i, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        p.part(f"Leg{i}", (sx * 0.19, 0.22, sz * 0.19), (0.04, 0.44, 0.04), "wood", collider=False)


def bed(emit, name, pos, yaw=0):
    """Headboard at local -z."""
    p = Piece(emit, name, pos, yaw)
    p.part("Frame", (0, 0.2, 0), (1.6, 0.3, 2.1), "wood")
    p.part("Mattress", (0, 0.45, 0.02), (1.5, 0.2, 2.0), "linen", collider=False)
    p.part("Blanket", (0, 0.56, 0.35), (1.54, 0.06, 1.3), "fabric", collider=False)
    p.part("Pillow", (0, 0.6, -0.75), (1.0, 0.12, 0.38), "linen", collider=False)
    p.part("Headboard", (0, 0.65, -1.05), (1.7, 1.1, 0.08), "wood")
    p.part("Footboard", (0, 0.4, 1.05), (1.7, 0.6, 0.06), "wood", collider=False)


def sofa(emit, name, pos, yaw=0):
    """Back at local -z."""
    p = Piece(emit, name, pos, yaw)
    p.part("Base", (0, 0.22, 0), (2.4, 0.44, 0.95), "fabric")
    p.part("Back", (0, 0.65, -0.38), (2.4, 0.6, 0.2), "fabric", collider=False)
    p.part("ArmL", (-1.12, 0.55, 0.02), (0.18, 0.3, 0.92), "fabric", collider=False)
    p.part("ArmR", (1.12, 0.55, 0.02), (0.18, 0.3, 0.92), "fabric", collider=False)
    for i in range(3):
        p.part(f"Cushion{i}", (-0.68 + i * 0.68, 0.5, 0.08), (0.64, 0.12, 0.7), "fabric", collider=False)


def shelves(emit, name, pos, yaw=0, size=(1.8, 2.0, 0.4), books=True):
    """Open shelving against a wall at local -z."""
    w, h, d = size
    p = Piece(emit, name, pos, yaw)
    p.part("Back", (0, h / 2, -d / 2 + 0.01), (w, h, 0.02), "wood")
    p.part("SideL", (-w / 2, h / 2, 0), (0.04, h, d), "wood", collider=False)
    p.part("SideR", (w / 2, h / 2, 0), (0.04, h, d), "wood", collider=False)
    for i in range(4):
        y = 0.05 + i * (h - 0.1) / 3
        p.part(f"Board{i}", (0, y, 0), (w, 0.03, d), "wood", collider=(i == 0))
        if books and i < 3:
            x = -w / 2 + 0.12
            k = 0
            while x < w / 2 - 0.25:
                bw = 0.06 + ((i * 7 + k * 3) % 5) * 0.02
                bh = 0.24 + ((i * 5 + k * 11) % 4) * 0.04
                p.part(f"Book{i}_{k}", (x + bw / 2, y + 0.02 + bh / 2, 0.02), (bw, bh, d * 0.75),
                       "book" if (i + k) % 3 else "fabric", collider=False)
                x += bw + 0.015 + (0.18 if k % 4 == 3 else 0)
                k += 1


def wardrobe(emit, name, pos, yaw=0):
    p = Piece(emit, name, pos, yaw)
    p.part("Body", (0, 1.05, 0), (1.4, 2.1, 0.6), "wood")
    p.part("Seam", (0, 1.05, 0.305), (0.02, 1.9, 0.01), "trim", collider=False)
    p.part("KnobL", (-0.08, 1.1, 0.32), (0.04, 0.04, 0.04), "metal", mesh="sphere", collider=False)
    p.part("KnobR", (0.08, 1.1, 0.32), (0.04, 0.04, 0.04), "metal", mesh="sphere", collider=False)
    p.part("Crown", (0, 2.13, 0), (1.5, 0.06, 0.66), "trim", collider=False)


def cabinet(emit, name, pos, yaw=0, size=(1.2, 0.9, 0.5), top="wood"):
    """A sideboard or counter run with drawers along its front (local +z)."""
    w, h, d = size
    p = Piece(emit, name, pos, yaw)
    p.part("Body", (0, h / 2, 0), (w, h, d), "wood")
    p.part("Top", (0, h + 0.02, 0), (w + 0.04, 0.04, d + 0.04), top, collider=False)
    n = max(1, int(w / 0.6))
    for i in range(n):
        x = -w / 2 + (i + 0.5) * w / n
        p.part(f"Front{i}", (x, h * 0.55, d / 2 + 0.005), (w / n - 0.04, h * 0.7, 0.01), "trim", collider=False)
        p.part(f"Handle{i}", (x, h * 0.8, d / 2 + 0.02), (0.14, 0.02, 0.02), "metal", collider=False)


def bath(emit, name, pos, yaw=0):
    p = Piece(emit, name, pos, yaw)
    p.part("Tub", (0, 0.3, 0), (1.7, 0.6, 0.8), "porcelain")
    p.part("Water", (0, 0.58, 0), (1.5, 0.02, 0.62), "dark_water", collider=False)
    p.part("Tap", (0.78, 0.72, 0), (0.05, 0.25, 0.05), "metal", mesh="cylinder", collider=False)


def toilet(emit, name, pos, yaw=0):
    p = Piece(emit, name, pos, yaw)
    p.part("Bowl", (0, 0.22, 0.05), (0.4, 0.44, 0.5), "porcelain", mesh="cylinder")
    p.part("Tank", (0, 0.6, -0.22), (0.45, 0.45, 0.18), "porcelain", collider=False)


def sink(emit, name, pos, yaw=0):
    p = Piece(emit, name, pos, yaw)
    p.part("Stand", (0, 0.4, 0), (0.2, 0.8, 0.2), "porcelain", mesh="cylinder")
    p.part("Basin", (0, 0.85, 0.05), (0.6, 0.12, 0.45), "porcelain", collider=False)
    p.part("Mirror", (0, 1.5, -0.2), (0.55, 0.7, 0.02), "mirror", collider=False)


def fridge(emit, name, pos, yaw=0):
    p = Piece(emit, name, pos, yaw)
    p.part("Body", (0, 0.95, 0), (0.8, 1.9, 0.7), "porcelain")
    p.part("Split", (0, 1.25, 0.355), (0.78, 0.015, 0.01), "trim", collider=False)
    p.part("Handle", (0.3, 1.0, 0.37), (0.03, 0.4, 0.03), "metal", collider=False)


def lamp(emit, name, pos):
    p = Piece(emit, name, pos, 0, layer="")
    p.part("Stem", (0, 0.6, 0), (0.04, 1.2, 0.04), "metal", mesh="cylinder", collider=False)
    p.part("Shade", (0, 1.3, 0), (0.35, 0.25, 0.35), "linen", mesh="cylinder", collider=False)


def car(emit, name, pos, yaw=0):
    """A small saloon, nose to local +z."""
    p = Piece(emit, name, pos, yaw)
    p.part("Body", (0, 0.55, 0), (1.7, 0.55, 4.1), "car_paint")
    p.part("Cabin", (0, 1.1, -0.25), (1.5, 0.55, 2.1), "car_paint", collider=False)
    p.part("Windscreen", (0, 1.1, 0.83), (1.4, 0.48, 0.04), "car_glass", collider=False, rot=(-28, 0, 0))
    p.part("RearWindow", (0, 1.1, -1.33), (1.4, 0.46, 0.04), "car_glass", collider=False, rot=(28, 0, 0))
    p.part("SideL", (-0.76, 1.12, -0.25), (0.02, 0.4, 1.9), "car_glass", collider=False)
    p.part("SideR", (0.76, 1.12, -0.25), (0.02, 0.4, 1.9), "car_glass", collider=False)
    for i, (sx, sz) in enumerate(((-1, 1.3), (1, 1.3), (-1, -1.3), (1, -1.3))):
        p.part(f"Wheel{i}", (sx * 0.78, 0.33, sz), (0.66, 0.22, 0.66), "rubber", mesh="cylinder", collider=False,
               rot=(0, 0, 90))
    p.part("LightL", (-0.6, 0.62, 2.06), (0.3, 0.12, 0.02), "car_glass", collider=False)
    p.part("LightR", (0.6, 0.62, 2.06), (0.3, 0.12, 0.02), "car_glass", collider=False)
    p.part("Plate", (0, 0.45, -2.06), (0.5, 0.12, 0.02), "page_mat", collider=False)


def workbench(emit, name, pos, yaw=0):
    p = Piece(emit, name, pos, yaw)
    p.part("Top", (0, 0.9, 0), (2.2, 0.08, 0.7), "wood")
    p.part("Shelf", (0, 0.2, 0), (2.1, 0.04, 0.6), "wood", collider=False)
    for i, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        p.part(f"Leg{i}", (sx * 1.02, 0.45, sz * 0.3), (0.08, 0.9, 0.08), "metal", collider=False)
    p.part("Vice", (0.8, 1.0, 0.25), (0.15, 0.12, 0.2), "metal", collider=False)
    p.part("Pegboard", (0, 1.6, -0.34), (2.2, 1.0, 0.03), "pegboard", collider=False)


def barrel(emit, name, pos):
    p = Piece(emit, name, pos)
    p.part("Drum", (0, 0.45, 0), (0.6, 0.45, 0.6), "rust", mesh="cylinder")


def portrait(emit, name, pos, yaw=0, tilt=0, size=(0.55, 0.75)):
    """A framed portrait hung on a wall, its face turned by `yaw` into the room (0: facing -z) and
    hung crooked by `tilt` degrees."""
    w, h = size
    emit(f"  - name: {name}")
    emit("    static: true")
    emit(f"    position: {vec(pos)}")
    emit(f"    rotation: [0, {yaw:g}, {tilt:g}]")
    emit("    children:")
    emit("      - name: Canvas")
    emit("        static: true")
    emit(f"        scale: [{w:g}, {h:g}, 1]")
    emit("        components: {MeshRenderer: {mesh: quad, materials: [materials/level/portrait.yaml]}}")
    bar = 0.06
    for part, pos2, sz in (("Top", (0, h / 2 + bar / 2, -0.01), (w + 2 * bar, bar, 0.04)),
                           ("Bottom", (0, -h / 2 - bar / 2, -0.01), (w + 2 * bar, bar, 0.04)),
                           ("Left", (-w / 2 - bar / 2, 0, -0.01), (bar, h, 0.04)),
                           ("Right", (w / 2 + bar / 2, 0, -0.01), (bar, h, 0.04))):
        emit(f"      - name: Frame{part}")
        emit("        static: true")
        emit(f"        position: {vec(pos2)}")
        emit(f"        scale: {vec(sz)}")
        emit("        components: {MeshRenderer: {mesh: cube, materials: [materials/level/trim.yaml]}}")
