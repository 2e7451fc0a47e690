#!/usr/bin/env python3
"""Writes the battlefield's data files: the ground, the sea, obstacles, bunkers, craft, soldier
figures, their clips and controllers, effects, and the scenes "Omaha" and "Main Menu".
Run from the repository root: tools/content/battlefield.py [--no-nav]

The ground is marked as walkable navigation geometry and the walls, wire, obstacles, defences
and wrecks as blocking it (NavMeshSource components); --no-nav leaves the markers out."""

import math
import os
import random
import sys

import defenders as D
import figures as F
import landing
import landing_troops
import menu
import mission
import overlays as O
from yamlout import write

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
A = os.path.join(ROOT, "assets")
SHOTS = os.path.join(ROOT, "tools", "content", "shots")

# ---- the ground (the same keys the Terrain component reads) ----
GROUND_ORIGIN = (-180, 0, -160)
GROUND_SIZE = (340, 420)
PROFILE = [  # x, height, roughness
    (160, -6, 0.4), (100, -3, 0.3), (70, 0.6, 0.12), (46, 2.0, 0.04), (34, 2.4, 0.04), (22, 2.85, 0.06),
    (14, 3.35, 0.12), (7, 3.1, 0.1), (2, 3.0, 0.08), (-20, 3.1, 0.2), (-55, 3.4, 0.25), (-62, 4.2, 0.6),
    (-68, 7.5, 1.0), (-76, 13.0, 1.2), (-84, 14.5, 1.0), (-92, 14.2, 1.0), (-104, 9.0, 0.8), (-116, 5.6, 0.5),
    (-180, 6.0, 0.5),
]
DRAWS = [  # z, width, bank, fromX, toX, fromHeight, toHeight
    (80, 22, 18, -45, -125, 3.3, 5.8),
    (-5, 16, 16, -50, -125, 3.4, 6.0),
]
BANDS = [  # name, fromX, toX, colour, texture, cell
    ("Sea Floor", 160, 56, [0.33, 0.31, 0.24], None, 8),
    ("Wet Sand", 56, 35, [0.5, 0.45, 0.33], "Sand", 3),
    ("Dry Sand", 35, 17, [0.77, 0.69, 0.5], "Sand", 3),
    ("Shingle", 17, 3, [0.5, 0.49, 0.46], "Noise", 2),
    ("Flat", 3, -58, [0.45, 0.44, 0.29], "Noise", 4),
    ("Bluffs", -58, -180, [0.38, 0.41, 0.26], "Noise", 3),
]


def smooth(t):
    t = min(max(t, 0.0), 1.0)
    return t * t * (3 - 2 * t)


def profile_height(x):
    below = max((k for k in PROFILE if k[0] <= x), key=lambda k: k[0], default=None)
    above = min((k for k in PROFILE if k[0] >= x), key=lambda k: k[0], default=None)
    if below is None:
        return above[1]
    if above is None or above is below:
        return below[1]
    return below[1] + (above[1] - below[1]) * smooth((x - below[0]) / (above[0] - below[0]))


def ground(x, z):
    """The ground without its noise (objects are sunk a little where it is rough)."""
    g = profile_height(x)
    for dz, width, bank, fx, tx, fh, th in DRAWS:
        across = abs(z - dz) - width / 2
        w = 1 - smooth(across / bank)
        outside = max(min(fx, tx) - x, x - max(fx, tx))
        if outside > 0:
            w *= 1 - smooth(outside / bank)
        if w <= 0:
            continue
        t = min(max((x - fx) / (tx - fx), 0), 1)
        floor = fh + (th - fh) * t
        g += (min(g, floor) - g) * w
    return g


# Lanes across the beach kept clear of obstacles, with gaps in the seawall and the wire: the way
# off the beach at the draws (z -5 and 80) and the gap where phase 1 clears a mine (z 40).
LANES = [-5, 40, 80]


def in_lane(z, half):
    return any(abs(z - lane) < half for lane in LANES)


def terrain_component():
    return {"Terrain": {
        "size": list(GROUND_SIZE), "cellSize": 2, "seed": 44, "noiseScale": 0.05,
        "profile": [{"x": x, "height": h, "roughness": r} for x, h, r in PROFILE],
        "draws": [{"z": z, "width": w, "bankWidth": b, "fromX": fx, "toX": tx, "fromHeight": fh, "toHeight": th}
                  for z, w, b, fx, tx, fh, th in DRAWS],
        "bands": [dict({"name": n, "fromX": f, "toX": t, "cellSize": cs,
                        "material": dict({"color": c}, **({"texture": tex, "textureScale": [6, 6]} if tex else {}))})
                  for n, f, t, c, tex, cs in BANDS],
    }}


def P(name, mesh, size, color, pos=(0, 0, 0), rot=None, texture=None, collider=True, tag=None):
    o = F.part(name, mesh, size, color, pos, rot, texture)
    if collider and mesh == "Box":
        o["components"].append({"BoxCollider": {"size": list(size)}})
    if collider and mesh == "Cylinder":
        o["components"].append({"CapsuleCollider": {"radius": size[0] / 2, "height": max(size[1], size[0])}})
    if tag:
        o["tag"] = tag
    return o


def R(v, n=2):
    return [round(x, n) for x in v]


CONCRETE = [0.53, 0.52, 0.48]
STEEL = [0.22, 0.21, 0.2]
RUST = [0.35, 0.24, 0.17]
SANDBAG = [0.62, 0.56, 0.4]
NAVY = [0.36, 0.41, 0.4]
LOG = [0.33, 0.24, 0.15]


# ---- templates ----

def templates():
    t = {}
    t["Hedgehog"] = ({"name": "Hedgehog", "tag": "Metal", "children": [
        P("Beam A", "Box", [0.22, 0.22, 2.4], STEEL, (0, 0.55, 0), (35, 0, 0)),
        P("Beam B", "Box", [0.22, 0.22, 2.4], STEEL, (0, 0.55, 0), (-35, 90, 0)),
        P("Beam C", "Box", [0.22, 2.4, 0.22], RUST, (0, 0.55, 0), (0, 45, 55)),
    ]}, "A steel hedgehog: three crossed beams, chest high.")
    t["LogRamp"] = ({"name": "LogRamp", "children": [
        P("Ramp Log", "Cylinder", [0.32, 4.6, 0.32], LOG, (0, 1.1, 0), (62, 0, 0)),
        P("Prop", "Cylinder", [0.26, 2.0, 0.26], LOG, (0, 0.9, 0.9), (-20, 0, 0)),
        P("Mine", "Cylinder", [0.3, 0.12, 0.3], [0.2, 0.22, 0.17], (0, 2.15, 1.05), (62, 0, 0), collider=False),
    ]}, "A log ramp with a mine at its top, leaning toward the sea (+z).")
    wire = [P(f"Stake {i}", "Box", [0.06, 1.1, 0.06], [0.3, 0.27, 0.2], (0, 0.45, -4 + 2 * i)) for i in range(5)]
    for k, y in enumerate([0.3, 0.6, 0.9]):
        wire.append(P(f"Strand {k}", "Box", [0.025, 0.025, 8.2], [0.2, 0.2, 0.2], (0, y, 0), (0, 0, 0), collider=False))
    for k in range(8):
        wire.append(P(f"Cross {k}", "Box", [0.025, 0.025, 1.4], [0.22, 0.22, 0.21], (0, 0.6, -3.5 + k), (40 if k % 2 else -40, 0, 0),
                      collider=False))
    wire.append({"name": "Barrier", "components": [{"BoxCollider": {"size": [0.5, 1.0, 8.2], "center": [0, 0.5, 0]}}]})
    t["BarbedWire"] = ({"name": "BarbedWire", "children": wire}, "Eight metres of wire on stakes along z.")
    t["Crater"] = ({"name": "Crater", "children": [
        P("Scorch", "Cylinder", [5.0, 0.1, 5.0], [0.25, 0.22, 0.17], (0, 0.03, 0), collider=False),
        P("Rim", "Cylinder", [6.0, 0.2, 6.0], [0.55, 0.5, 0.37], (0, -0.02, 0), collider=False),
    ]}, "A shell crater: a scorched hollow with a raised rim.")
    t["Mine"] = ({"name": "Mine", "tag": "Bomb", "children": [
        P("Casing", "Cylinder", [0.32, 0.1, 0.32], [0.26, 0.29, 0.2], (0, 0.03, 0)),
        P("Fuse", "Cylinder", [0.06, 0.06, 0.06], STEEL, (0, 0.1, 0), collider=False),
    ]}, "A buried anti-personnel mine, tagged \"Bomb\".")
    bags = [P(f"Sandbag {i}", "Box", [0.9, 0.35, 0.45], SANDBAG, (x, y, 0)) for i, (x, y) in
            enumerate([(-1.4, 0.17), (-0.45, 0.17), (0.5, 0.17), (1.45, 0.17), (-0.95, 0.5), (0, 0.5), (0.95, 0.5)])]
    t["SandbagWall"] = ({"name": "SandbagWall", "children": bags}, "A low wall of sandbags, 3.8 m along x.")
    t["Trench"] = ({"name": "Trench", "children": [
        P("Floor", "Box", [2.2, 0.1, 12], [0.2, 0.17, 0.12], (0, 0.02, 0), collider=False),
        P("Parapet Front", "Box", [0.7, 0.55, 12], SANDBAG, (1.5, 0.25, 0)),
        P("Parapet Back", "Box", [0.6, 0.35, 12], [0.42, 0.38, 0.26], (-1.45, 0.15, 0)),
    ] + [P(f"Post {i}", "Cylinder", [0.14, 1.0, 0.14], LOG, (1.1, 0.4, -5 + 2.5 * i)) for i in range(5)]},
        "Twelve metres of trench along z: a dark floor between sandbag parapets, the front toward +x.")
    t["MGTurret"] = ({"name": "MGTurret", "children": [
        P("Leg 0", "Cylinder", [0.05, 1.1, 0.05], STEEL, (0, 0.45, 0.3), (-25, 0, 0), collider=False),
        P("Leg 1", "Cylinder", [0.05, 1.1, 0.05], STEEL, (0.3, 0.45, -0.2), (20, 0, -25), collider=False),
        P("Leg 2", "Cylinder", [0.05, 1.1, 0.05], STEEL, (-0.3, 0.45, -0.2), (20, 0, 25), collider=False),
        P("Receiver", "Box", [0.16, 0.2, 0.7], STEEL, (0, 1.0, 0)),
        P("Barrel", "Cylinder", [0.07, 0.8, 0.07], [0.1, 0.1, 0.1], (0, 1.02, 0.7), (90, 0, 0), collider=False),
        P("Box Magazine", "Box", [0.12, 0.16, 0.16], [0.3, 0.3, 0.25], (0.14, 0.95, 0.05), collider=False),
        {"name": "Muzzle", "transform": {"position": [0, 1.02, 1.12]}},
        {"template": "TurretCrew", "name": "User", "transform": {"position": [0, 0, -0.9]}},
    ]}, "A machine gun on a tripod with its crew member behind it, facing +z.")
    bunker = [
        P("Floor", "Box", [6, 0.3, 5], CONCRETE, (0, 0.15, 0)),
        P("Back Wall", "Box", [6, 2.6, 0.6], CONCRETE, (0, 1.3, -2.2)),
        P("Side Wall L", "Box", [0.6, 2.6, 5], CONCRETE, (-2.7, 1.3, 0)),
        P("Side Wall R", "Box", [0.6, 2.6, 5], CONCRETE, (2.7, 1.3, 0)),
        P("Front Low", "Box", [6, 1.15, 0.8], CONCRETE, (0, 0.58, 2.2)),
        P("Front High", "Box", [6, 0.7, 0.8], CONCRETE, (0, 2.25, 2.2)),
        P("Slit", "Box", [4.0, 0.45, 0.05], [0.06, 0.06, 0.06], (0, 1.38, 2.62), collider=False),
        P("Roof", "Box", [7, 0.7, 6.2], [0.52, 0.51, 0.48], (0, 2.95, 0.1)),
        P("Camouflage", "Box", [7.4, 0.25, 6.6], [0.36, 0.38, 0.25], (0, 3.35, 0.1), collider=False),
        {"template": "MGTurret", "name": "Turret", "transform": {"position": [0, 0.3, 1.1]}},
    ]
    t["Bunker"] = ({"name": "Bunker", "children": bunker},
                   "A concrete bunker with a firing slit toward +z and a crewed machine gun inside.")
    ring = []
    for i in range(11):
        a = math.radians(-150 + i * 30)
        ring.append(P(f"Bag {i}", "Box", [1.0, 0.7, 0.55], SANDBAG, R((2.1 * math.sin(a), 0.35, 2.1 * math.cos(a))),
                      (0, round(math.degrees(a), 1), 0)))
    ring.append({"template": "MGTurret", "name": "Turret", "transform": {"position": [0, 0.05, 0.4]}})
    t["MGNest"] = ({"name": "MGNest", "children": ring}, "A machine-gun nest: a ring of sandbags open at the back, facing +z.")

    # Landing craft: forward is +z; the root sits at the waterline.
    seats = [{"name": "Player", "transform": {"position": [0, 0.15, -3.2]}}]
    for i in range(6):
        seats.append({"name": f"Squad {i + 1}", "transform": {"position": [-0.75 if i % 2 == 0 else 0.75, 0.15, 2.4 - 1.5 * (i // 2)]}})
    hit = {"name": "Hit", "active": False, "transform": {"position": [0.8, 0.6, 3.5]}, "components": [
        {"ParticleSystem": {"effect": "explosion", "emissionScale": 2}},
        {"AudioSource": {"clip": "clip:CraftHit", "spatialBlend": 0.5}}]}
    craft = [
        P("Bottom", "Box", [3.3, 0.4, 10.5], [0.28, 0.31, 0.3], (0, -0.05, 0)),
        P("Side L", "Box", [0.2, 2.4, 10.5], NAVY, (-1.65, 0.6, 0)),
        P("Side R", "Box", [0.2, 2.4, 10.5], NAVY, (1.65, 0.6, 0)),
        P("Stern", "Box", [3.5, 2.4, 0.3], NAVY, (0, 0.6, -5.25)),
        P("Wheelhouse", "Box", [1.2, 0.8, 0.9], [0.3, 0.34, 0.33], (0.8, 1.9, -4.6)),
        P("Number", "Box", [0.02, 0.5, 1.2], [0.85, 0.85, 0.8], (-1.76, 1.0, -2.5), collider=False),
        P("Number R", "Box", [0.02, 0.5, 1.2], [0.85, 0.85, 0.8], (1.76, 1.0, -2.5), collider=False),
        {"name": "Ramp", "transform": {"position": [0, 0.15, 5.0]}, "children": [
            P("Plate", "Box", [3.1, 2.1, 0.18], [0.33, 0.38, 0.37], (0, 1.0, 0.2), (20, 0, 0)),
            # The bow's top rail is the raised ramp's upper edge and goes down with it: left
            # standing across the open bow, chest high, it walled in anyone walking out. No
            # wider than the ramp, so that lowered it is no kerb beside the ramp's end either.
            P("Bow Rail", "Box", [3.1, 0.25, 0.35], NAVY, (0, 1.87, 0.52), (20, 0, 0)),
        ]},
        {"name": "Seats", "children": seats},
        hit,
    ]
    t["LandingCraft"] = ({"name": "LandingCraft", "tag": "Metal", "children": craft},
                         "A landing craft, forward +z, root at the waterline: a hull open at the top, a bow ramp\n"
                         "hinged at its foot (\"Ramp\"), seats for the player and six soldiers, and the hit (inactive).")
    t["WreckedCraft"] = ({"name": "WreckedCraft", "tag": "Metal", "children": [
        P("Bottom", "Box", [3.3, 0.4, 10.5], [0.2, 0.2, 0.19], (0, -0.6, 0)),
        P("Side L", "Box", [0.2, 2.2, 10.5], [0.23, 0.24, 0.23], (-1.65, 0.5, 0)),
        P("Side R", "Box", [0.2, 2.2, 7], [0.2, 0.2, 0.19], (1.75, 0.2, -1.5), (0, 4, 18)),
        P("Stern", "Box", [3.5, 2.4, 0.3], [0.22, 0.22, 0.21], (0, 0.6, -5.25)),
        P("Ramp", "Box", [3.1, 2.1, 0.18], [0.2, 0.22, 0.21], (0, -0.3, 6.2), (80, 0, 6)),
        {"template": "WreckFire", "name": "Fire", "transform": {"position": [0, 0.3, -2]}},
    ]}, "A burnt-out landing craft, listing, its ramp down.")
    t["WreckedTank"] = ({"name": "WreckedTank", "tag": "Metal", "children": [
        P("Hull", "Box", [2.6, 1.2, 5.6], [0.3, 0.31, 0.22], (0, 0.9, 0)),
        P("Track L", "Box", [0.55, 0.9, 5.9], [0.15, 0.15, 0.14], (-1.45, 0.45, 0)),
        P("Track R", "Box", [0.55, 0.9, 5.9], [0.15, 0.15, 0.14], (1.45, 0.45, 0)),
        P("Turret", "Cylinder", [1.9, 0.8, 1.9], [0.29, 0.3, 0.21], (0, 1.9, -0.3)),
        P("Gun", "Cylinder", [0.14, 2.6, 0.14], [0.2, 0.2, 0.16], (0, 1.95, 1.6), (70, 25, 0), collider=False),
        {"template": "SmokeColumn", "name": "Smoke", "transform": {"position": [0, 2.3, 0]}},
    ]}, "A knocked-out tank, its gun drooping, smoking.")

    t["Scrub"] = ({"name": "Scrub", "children": [
        P("Leaves A", "Box", [1.6, 0.7, 1.2], [0.25, 0.3, 0.16], (0, 0.3, 0), (0, 20, 4), collider=False),
        P("Leaves B", "Box", [1.1, 0.9, 1.0], [0.3, 0.34, 0.18], (0.5, 0.4, 0.3), (0, 55, -6), collider=False),
        P("Leaves C", "Box", [0.9, 0.5, 1.3], [0.22, 0.27, 0.15], (-0.5, 0.2, -0.2), (0, -30, 0), collider=False),
    ]}, "A clump of scrub on the bluffs.")
    stone = [0.6, 0.57, 0.5]
    t["CommandPost"] = ({"name": "CommandPost", "children": [
        P("Wall Back", "Box", [7, 3, 0.5], stone, (0, 1.5, -3)),
        P("Wall Left", "Box", [0.5, 3, 6], stone, (-3.5, 1.5, 0)),
        P("Wall Right", "Box", [0.5, 3, 6], stone, (3.5, 1.5, 0)),
        P("Wall Front L", "Box", [2.5, 3, 0.5], stone, (-2.25, 1.5, 3)),
        P("Wall Front R", "Box", [2.5, 3, 0.5], stone, (2.25, 1.5, 3)),
        P("Lintel", "Box", [2, 0.8, 0.5], stone, (0, 2.6, 3)),
        P("Roof", "Wedge", [7.6, 2.2, 3.4], [0.42, 0.24, 0.2], (0, 4.1, 1.6), (0, 180, 0)),
        P("Roof Back", "Wedge", [7.6, 2.2, 3.4], [0.38, 0.22, 0.18], (0, 4.1, -1.6)),
        P("Mast", "Cylinder", [0.08, 7, 0.08], STEEL, (3.2, 6.5, -2.4), collider=False),
        P("Flag", "Box", [0.02, 0.7, 1.1], [0.75, 0.2, 0.2], (3.2, 9.6, -1.8), collider=False),
        {"template": "SandbagWall", "name": "Sandbags", "transform": {"position": [0, 0, 5.5]}},
    ]}, "The command post on the plateau: a stone farmhouse with a radio mast, its door toward +z.")
    canvas = [0.42, 0.43, 0.3]
    t["AidStation"] = ({"name": "AidStation", "children": [
        P("Tent", "Wedge", [4, 2.2, 2.2], canvas, (0, 1.1, 1.1), (0, 180, 0)),
        P("Tent Back", "Wedge", [4, 2.2, 2.2], canvas, (0, 1.1, -1.1)),
        P("Cross Field", "Box", [1.2, 1.2, 0.02], [0.92, 0.92, 0.9], (0, 1.0, 2.0), (-45, 0, 0), collider=False),
        P("Cross Bar", "Box", [0.9, 0.26, 0.03], [0.75, 0.1, 0.1], (0, 1.0, 2.01), (-45, 0, 0), collider=False),
        P("Cross Post", "Box", [0.26, 0.9, 0.03], [0.75, 0.1, 0.1], (0, 1.0, 2.01), (-45, 0, 0), collider=False),
        P("Stretcher", "Box", [0.6, 0.15, 2.0], [0.45, 0.42, 0.3], (2.8, 0.25, 0.5)),
        P("Crate", "Box", [0.8, 0.6, 0.6], [0.35, 0.3, 0.2], (-2.7, 0.3, 0.8)),
    ]}, "The aid station halfway up the draw: a tent with a red cross, a stretcher and a crate.")

    # Figures.
    t["AllySoldier"] = (F.with_lods(F.soldier("AllySoldier", "Ally", F.ALLY, "Rifleman")),
                        "An allied rifleman in olive: an articulated figure under \"Body\", driven by the Rifleman controller;\n"
                        "boxes stand in for its round parts from afar.")
    sq = F.soldier("SquadSoldier", "Ally", F.ALLY, "SoldierBoat")
    sq["children"].append({"name": "PlayerSpawn", "tag": "RifleSpawn", "transform": {"position": [0, 1.6, -0.6]}})
    t["SquadSoldier"] = (F.with_lods(sq), "A squad rifleman: riding the craft (the SoldierBoat controller) with the point where a dead\n"
                             "player takes over (\"PlayerSpawn\", tagged RifleSpawn).")
    t["EnemySoldier"] = (F.with_lods(F.soldier("EnemySoldier", "Enemy", F.ENEMY, "EnemySoldier")),
                         "An enemy rifleman in field grey, driven by the EnemySoldier controller.")
    kneel = {"Body": ((0, 0.56, 0), (0, 0, 0)), "Body/LegL": (None, (-82, 0, 0)), "Body/LegR": (None, (58, 0, 0)),
             "Body/Torso": (None, (12, 0, 0)), "Body/Torso/ArmL": (None, (-75, 0, 10)),
             "Body/Torso/ArmR": (None, (-70, 0, -10)), "Body/Torso/Rifle": ((0.25, 0.1, -0.1), (80, 0, 0))}
    t["TurretCrew"] = (F.with_lods({"name": "TurretCrew", "tag": "Enemy",
                        "components": [{"CapsuleCollider": {"center": [0, 0.65, 0], "radius": 0.32, "height": 1.3}}],
                        "children": [F.figure(F.ENEMY, kneel)]}),
                       "A machine gunner kneeling at his gun, in field grey; a plain target with no animator.")
    fallen = F.soldier("FallenSoldier", "Untagged", F.ALLY, "SoldierFallen")
    fallen["components"] = fallen["components"][:1]
    t["FallenSoldier"] = (F.with_lods(fallen), "A fallen allied soldier lying on his back (the SoldierFallen controller).")
    t["AllyRagdoll"] = (F.ragdoll(F.ALLY, "AllyRagdoll"), "An allied soldier's body as jointed rigid bodies.")
    t["EnemyRagdoll"] = (F.ragdoll(F.ENEMY, "EnemyRagdoll"), "An enemy soldier's body as jointed rigid bodies.")

    # Effects.
    t["Medkit"] = ({"name": "Medkit", "layer": 2, "components": [
        {"BoxCollider": {"isTrigger": True, "size": [1.2, 1.2, 1.2], "center": [0, 0.4, 0]}}], "children": [
        P("Case", "Box", [0.5, 0.3, 0.35], [0.88, 0.88, 0.84], (0, 0.15, 0), collider=False),
        P("Cross Bar", "Box", [0.3, 0.08, 0.01], [0.78, 0.1, 0.1], (0, 0.17, 0.176), collider=False),
        P("Cross Post", "Box", [0.08, 0.22, 0.01], [0.78, 0.1, 0.1], (0, 0.17, 0.176), collider=False),
        P("Top Bar", "Box", [0.3, 0.01, 0.08], [0.78, 0.1, 0.1], (0, 0.305, 0), collider=False),
        P("Top Post", "Box", [0.08, 0.01, 0.22], [0.78, 0.1, 0.1], (0, 0.305, 0), collider=False),
    ]}, "A medical kit on the ground, in a trigger volume out of the way of rays (layer 2).")
    # The muzzle flash is the gun's own (the combat templates).
    t["SpentCase"] = ({"name": "SpentCase", "components": [
        {"Rigidbody": {"mass": 0.01, "drag": 0.2, "collisionDetection": "Discrete"}},
        {"CapsuleCollider": {"radius": 0.008, "height": 0.05, "direction": "Z"}},
        {"MeshRenderer": {"mesh": "Cylinder", "size": [0.016, 0.05, 0.016], "material": {"color": [0.78, 0.6, 0.25]}}},
        {"TimedDestroy": {"seconds": 10}}],
        "transform": {"rotation": [90, 0, 0]}}, "A brass case thrown from a rifle.")
    t["SmokeColumn"] = ({"name": "SmokeColumn", "components": [{"ParticleSystem": {"effect": "BattleSmoke"}}]},
                        "A tall column of dark smoke that keeps rising.")
    t["WreckFire"] = ({"name": "WreckFire", "components": [{"ParticleSystem": {"effect": "WreckFire"}}],
                       "children": [{"template": "SmokeColumn", "name": "Smoke", "transform": {"position": [0, 1.5, 0]}}]},
                      "Flames on a wreck, with their smoke.")
    t["ShellSplash"] = ({"name": "ShellSplash", "components": [
        {"ParticleSystem": {"effect": "SplashColumn"}}, {"AudioSource": {"clip": "clip:ShellSplash", "spatialBlend": 0.8}}]},
        "A shell landing in the sea: a column of spray and its thump.")
    D.templates(t)
    landing_troops.templates(t)
    t.update(menu.templates())
    return landing.templates(t)


def effects():
    return {
        "BattleSmoke": {"duration": 6, "looping": True, "rate": 5, "maxParticles": 70, "lifetime": [9, 14],
                        "speed": [1.2, 2.2], "startSize": [3, 5], "endSize": 4, "rotationSpeed": [-15, 15],
                        "startColor": [0.22, 0.22, 0.22, 0.75], "endColor": [0.5, 0.5, 0.52, 0], "gravity": -0.05,
                        "drag": 0.1, "shape": "Hemisphere", "coneAngle": 12, "radius": 1.5, "atlas": "smoke"},
        "WreckFire": {"duration": 1, "looping": True, "rate": 14, "maxParticles": 30, "lifetime": [0.5, 1.0],
                      "speed": [1, 2.5], "startSize": [0.8, 1.6], "endSize": 0.4, "rotationSpeed": [-60, 60],
                      "startColor": [1, 0.7, 0.3, 1], "endColor": [0.6, 0.2, 0.05, 0], "gravity": -0.1,
                      "shape": "Hemisphere", "coneAngle": 20, "radius": 0.8, "atlas": "explosion", "additive": True},
        "SplashColumn": {"duration": 0.2, "burst": 40, "maxParticles": 60, "lifetime": [1.2, 2.2], "speed": [6, 14],
                         "startSize": [0.6, 1.4], "endSize": 3, "startColor": [0.85, 0.9, 0.92, 0.9],
                         "endColor": [0.8, 0.86, 0.9, 0], "gravity": 1, "drag": 0.3, "shape": "Cone", "coneAngle": 12,
                         "radius": 1.0, "atlas": "droplet"},
    }


def sounds():
    return {
        "BeachSurf": {"length": 8, "voices": [
            {"wave": "Noise", "volume": 0.7, "lowPass": 900, "tremoloRate": 0.25, "tremoloDepth": 0.8, "seed": 3},
            {"wave": "Brown", "volume": 0.5, "lowPass": 300, "tremoloRate": 0.125, "tremoloDepth": 0.5, "seed": 4}],
            "normalize": 0.6},
        "DistantBattle": {"length": 12, "voices": [
            {"wave": "Brown", "volume": 0.6, "lowPass": 220, "seed": 7},
            {"wave": "Crackle", "frequency": 9, "volume": 0.5, "lowPass": 1800, "seed": 8},
            {"wave": "Noise", "pattern": "x - - - - x - - - - - - - x - - x - - - - - - -", "step": 0.5, "volume": 0.9,
             "attack": 0.01, "decay": 0.5, "lowPass": 160, "seed": 9}],
            "echoDelay": 0.35, "echoFeedback": 0.4, "echoMix": 0.35, "normalize": 0.7},
        "CraftHit": {"length": 2.5, "voices": [
            {"wave": "Noise", "volume": 1, "attack": 0.002, "decay": 0.5, "lowPass": 2400, "lowPassEnd": 200, "seed": 11},
            {"wave": "Sine", "frequency": 70, "frequencyEnd": 30, "volume": 0.9, "decay": 0.6}],
            "echoDelay": 0.2, "echoMix": 0.25, "normalize": 0.95},
        "ShellSplash": {"length": 1.6, "voices": [
            {"wave": "Brown", "volume": 1, "attack": 0.005, "decay": 0.3, "lowPass": 500, "seed": 12},
            {"wave": "Noise", "volume": 0.6, "start": 0.05, "decay": 0.5, "lowPass": 3000, "highPass": 600, "seed": 13}],
            "normalize": 0.9},
    }


# ---- the battlefield: everything that stands still ----

NAV = "--no-nav" not in sys.argv[1:]


def nav(obj, area):
    """Marks an object and its children as navigation geometry (with --nav)."""
    if not NAV:
        return obj
    out = {k: v for k, v in obj.items() if k != "children"}
    out["components"] = obj.get("components", []) + [{"NavMeshSource": {"area": area}}]
    if "children" in obj:
        out["children"] = obj["children"]
    return out

def place(template, name, x, z, yaw=0.0, sink=0.0, y=None, scale=None, pitch=0.0, roll=0.0):
    h = ground(x, z) - sink if y is None else y
    tr = {"position": R((x, h, z))}
    if yaw or pitch or roll:
        tr["rotation"] = R((pitch, yaw, roll), 1)
    if scale:
        tr["scale"] = R(scale)
    return {"template": template, "name": name, "transform": tr}


def battlefield():
    rnd = random.Random(1944)
    objs = [nav({"name": "Ground", "tag": "Sand", "transform": {"position": list(GROUND_ORIGIN)},
                 "components": [terrain_component()]}, "Walkable")]
    objs.append({"name": "Sea", "tag": "Water", "transform": {"position": [330, 2, 50]},
                 "components": [{"Water": {"size": [620, 700], "color": [0.13, 0.2, 0.22, 0.9], "waveHeight": 0.18,
                                           "waveLength": 11, "waveSpeed": 1.1}}]})
    # The water volume over the surf and the sea, below the surface, out of the way of rays.
    objs.append({"name": "Water Volume", "tag": "Water", "layer": 4, "transform": {"position": [173, -4, 50]},
                 "components": [{"BoxCollider": {"isTrigger": True, "size": [254, 11.8, 420]}}]})

    obstacles = []
    n = 0
    for row, x0 in enumerate([64, 56, 48, 41, 34, 27]):
        for z in range(-50, 200, 9):
            if rnd.random() < 0.25 or in_lane(z, 6):
                continue
            x = x0 + rnd.uniform(-2.5, 2.5)
            zz = z + rnd.uniform(-3, 3) + (row % 2) * 4.5
            obstacles.append(place("Hedgehog", f"Hedgehog {n}", x, zz, rnd.uniform(0, 90), 0.1))
            n += 1
    for i, z in enumerate(range(-40, 200, 16)):
        x = rnd.uniform(28, 42)
        if in_lane(z, 8):
            continue
        obstacles.append(place("LogRamp", f"Log Ramp {i}", x, z + rnd.uniform(-4, 4), 90 + rnd.uniform(-10, 10), 0.2))
    for i in range(26):
        x, z = rnd.uniform(-40, 44), rnd.uniform(-40, 200)
        obstacles.append(place("Crater", f"Crater {i}", x, z, rnd.uniform(0, 180), 0, scale=(rnd.uniform(0.6, 1.3), 1, rnd.uniform(0.6, 1.3))))
    objs.append(nav({"name": "Obstacles", "children": obstacles}, "NotWalkable"))

    # The seawall: concrete sections along the shingle with gaps to climb through.
    wall = []
    edges = [-160.0]
    for gap in LANES:
        edges += [gap - 3, gap + 3]
    edges.append(260.0)
    i = 0
    for z0, z1 in zip(edges[0::2], edges[1::2]):
        # Sections of at most 24 m, so the wall follows the shingle.
        n = max(1, math.ceil((z1 - z0) / 24))
        for k in range(n):
            a, b = z0 + (z1 - z0) * k / n, z0 + (z1 - z0) * (k + 1) / n
            cz = (a + b) / 2
            wall.append(P(f"Seawall {i}", "Box", [0.8, 2.6, round(b - a - 0.2, 2)], CONCRETE, R((3.5, ground(3.5, cz) + 0.1, cz))))
            i += 1
    objs.append(nav({"name": "Seawall", "children": wall}, "NotWalkable"))

    wire = []
    n = 0
    for x0 in [-3, -28, -50]:
        for z in range(-60, 210, 9):
            if in_lane(z, 8):
                continue
            x = x0 + rnd.uniform(-1, 1)
            wire.append(place("BarbedWire", f"Wire {n}", x, z, rnd.uniform(-6, 6), 0.05))
            n += 1
    mines = [place("Mine", f"Mine {i}", -6 + rnd.uniform(-4, 2), 40 + rnd.uniform(-6, 6), 0, 0.03) for i in range(6)]
    objs.append(nav({"name": "Wire", "children": wire}, "NotWalkable"))
    objs.append({"name": "Mines", "children": mines})

    # The bluffs: two nests on the left (low z), two bunkers on the right, trenches on the crest.
    defences = [
        place("MGNest", "MG Nest 1", -73, 22, 90, 0.6),
        place("MGNest", "MG Nest 2", -74, 48, 90, 0.6),
        place("Bunker", "Bunker 1", -72, 122, 90, 1.2),
        place("Bunker", "Bunker 2", -73, 148, 90, 1.2),
    ]
    n = 0
    for z0, z1 in [(-70, -34), (24, 48), (114, 174)]:
        for z in range(z0, z1, 12):
            defences.append(place("Trench", f"Trench {n}", -82, z + 6, 0, 0.4))
            n += 1
    objs.append(nav({"name": "Defences", "children": defences}, "NotWalkable"))

    places = [
        place("AidStation", "Aid Station", -86, 70, 150, 0.1),
        place("CommandPost", "Command Post", -130, 90, 90, 0.3),
    ]
    objs.append(nav({"name": "Landmarks", "children": places}, "NotWalkable"))
    scrub = []
    for i in range(110):
        x, z = rnd.uniform(-112, -60), rnd.uniform(-150, 250)
        if in_lane(z, 16) or any(abs(z - zz) < 8 and abs(x + 76) < 8 for zz in (22, 48, 122, 148)):
            continue
        scrub.append(place("Scrub", f"Scrub {i}", x, z, rnd.uniform(0, 360), 0.6,
                           scale=(rnd.uniform(0.7, 1.6), rnd.uniform(0.7, 1.3), rnd.uniform(0.7, 1.6))))
    objs.append({"name": "Scrub", "children": scrub})

    wrecks = [
        place("WreckedCraft", "Wrecked Craft 1", 58, 12, 250, y=1.7, roll=6),
        place("WreckedCraft", "Wrecked Craft 2", 66, 131, 290, y=1.5, roll=-9),
        place("WreckedTank", "Wrecked Tank", 30, 62, 200, 0.2),
        place("SmokeColumn", "Smoke 1", -60, 100, 0, -2),
        place("SmokeColumn", "Smoke 2", 10, -30, 0, 0),
        place("SmokeColumn", "Smoke 3", -80, 10, 0, -3),
        place("SmokeColumn", "Smoke 4", 24, 165, 0, 0),
    ]
    wrecks += menu.scenery(place)
    objs.append(nav({"name": "Wreckage", "children": wrecks}, "NotWalkable"))

    # Bodies in the surf and on the sand (the fighting soldiers are the mission's: defenders.py).
    troops = []
    for i in range(16):
        x, z = rnd.uniform(30, 58), rnd.uniform(-30, 190)
        troops.append(place("FallenSoldier", f"Casualty {i}", x, z, rnd.uniform(0, 360), 0.02))
    objs.append({"name": "Troops", "children": troops})

    # More craft coming in behind the player's.
    fleet = [place("LandingCraft", f"Craft {i}", x, z, 270 + rnd.uniform(-8, 8), y=2.0)
             for i, (x, z) in enumerate([(150, -10), (190, 95), (230, 20), (260, 150), (120, 170)])]
    objs.append({"name": "Fleet", "children": fleet})

    objs.append({"name": "Surf Sound", "transform": {"position": [46, 2.5, 40]}, "components": [
        {"AudioSource": {"clip": "clip:BeachSurf", "loop": True, "volume": 0.6, "spatialBlend": 0.7, "minDistance": 20,
                         "maxDistance": 300}}]})
    objs.append({"name": "Battle Sound", "components": [
        {"AudioSource": {"clip": "clip:DistantBattle", "loop": True, "volume": 0.55}}]})
    return D.battlefield({"name": "Battlefield", "children": objs})


OVERCAST = {"SceneEnvironment": {
    "ambientLight": [0.5, 0.52, 0.55], "fogColor": [0.58, 0.61, 0.63], "fogDensity": 0.0045,
    "skyColor": [0.48, 0.52, 0.57], "horizonColor": [0.66, 0.68, 0.7], "clouds": True,
    "cloudColor": [0.7, 0.72, 0.74], "cloudCover": 0.85, "cloudHeight": 350}}
DUSK = {"SceneEnvironment": {
    "ambientLight": [0.4, 0.37, 0.38], "fogColor": [0.55, 0.45, 0.42], "fogDensity": 0.004,
    "skyColor": [0.3, 0.32, 0.42], "horizonColor": [0.78, 0.55, 0.4], "sunSize": 0.04, "clouds": True,
    "cloudColor": [0.6, 0.5, 0.5], "cloudCover": 0.6, "cloudHeight": 380}}


def environment(env, sun_rotation, sun_color, intensity):
    return [
        {"name": "Environment", "components": [env]},
        {"name": "Sun", "transform": {"rotation": sun_rotation},
         "components": [{"Light": {"color": sun_color, "intensity": intensity}}]},
    ]


def camera(name, pos, rot, enabled=True, tag="MainCamera", fov=60):
    comps = [{"Camera": {"fieldOfView": fov, "farClipPlane": 900}}]
    if not enabled:
        comps[0]["enabled"] = False
    if tag == "MainCamera":
        comps.append("AudioListener")
    return {"name": name, "tag": tag, "transform": {"position": R(pos), "rotation": R(rot, 1)}, "components": comps}


def craft_with_squad(pos, with_camera):
    craft = {"template": "LandingCraft", "name": "Landing Craft",
             "transform": {"position": list(pos), "rotation": [0, 270, 0]}, "children": []}
    for i in range(6):
        x = -0.75 if i % 2 == 0 else 0.75
        z = 2.4 - 1.5 * (i // 2)
        craft["children"].append({"template": "SquadSoldier", "name": f"Squad Soldier {i + 1}",
                                  "transform": {"position": [x, 0.15, z]}})
    if with_camera:
        # The player rides at the stern behind the squad; the template brings the camera.
        craft["children"].append({"template": "Player", "name": "Player",
                                  "transform": {"position": [0, 1.4, -3.2]}})
    return craft


def omaha():
    objs = [{"template": "Battlefield", "name": "Battlefield"}]
    objs += environment(OVERCAST, [38, 255, 0], [0.92, 0.92, 0.9], 0.75)
    objs.append(landing.craft(craft_with_squad((300, 2, 40), True)))
    objs += D.omaha(place, in_lane)
    objs += landing.scene(ground, place, random.Random(1506))
    landing_troops.use(objs)
    # Medkits at the shingle, the draw mouth and the aid station.
    objs.append({"name": "Medkits", "children": [
        place("Medkit", "Medkit Shingle", 13, 36, 20),
        place("Medkit", "Medkit Draw Mouth", -46, 74, 80),
        place("Medkit", "Medkit Aid Station", -83, 74, 140),
    ]})
    objs += O.omaha_objects()
    # Where the background riflemen come ashore: the surf, clear of the lanes.
    objs.append({"name": "Boat Spawns", "children": [
        {"name": f"Boat Spawn {i + 1}", "tag": "BoatSpawns", "transform": {"position": R((x, ground(x, z), z))}}
        for i, (x, z) in enumerate([(64, -30), (66, 10), (63, 25), (65, 60), (64, 100), (66, 125), (63, 150), (65, 175)])]})
    return {"objects": objs}


MENU_VIEW = ((36, 7, -44), (9, 18, 0))
END_PATH = [  # position, Euler angles: a low pass along the bodies, then the high view
    ((44.5, None, 12), (16, 0, 0)),
    ((44.5, None, 64), (16, 0, 0)),
    ((110, 40, 40), (22, -90, 0)),  # -90, not 270: the angles move as numbers
]


def main_menu(view="menu"):
    """The menu's backdrop. `view` "options" shows the options page's soldiers and "end" the
    closing sequence's bodies from its camera, for the screenshots."""
    objs = [{"template": "Battlefield", "name": "Battlefield"}]
    objs += environment(DUSK, [12, 300, 0], [1, 0.72, 0.5], 0.8)
    menu_cam = camera("Main Camera", *MENU_VIEW)
    if view == "end":
        menu_cam["active"] = False
    objs.append(menu_cam)
    # The soldiers the options page shows (each activated by it), on the sand before the view.
    group = []
    for i, (x, z, yaw) in enumerate([(0, 0, 195), (1.2, 0.7, 210), (-1.2, 0.5, 180), (0.3, 1.8, 200)]):
        gx, gz = 34.5 + x, -33 + z
        group.append({"template": "AllySoldier", "name": f"Soldier {i + 1}", "active": view == "options",
                      "transform": {"position": R((gx, ground(gx, gz) - 0.03, gz)), "rotation": [0, yaw, 0]}})
    objs.append({"name": "Options Soldiers", "children": group})
    # The fallen of the closing sequence along the water's edge (activated with its camera).
    rnd = random.Random(6)
    bodies = []
    for i in range(12):
        x, z = 44 + rnd.uniform(-2.5, 2.5), 20 + i * 4 + rnd.uniform(-1, 1)
        bodies.append(place("FallenSoldier", f"Body {i + 1}", x, z, rnd.uniform(0, 360), 0.02))
    objs.append({"name": "Bodies", "active": view == "end", "children": bodies})
    points = [(R((x, ground(x, z) + 2.4 if y is None else y, z)), list(rot)) for (x, y, z), rot in END_PATH]
    end_cam = menu.closing_sequence(camera("End Camera", points[0][0], points[0][1], tag="Untagged"), points)
    end_cam["active"] = view == "end"
    objs.append(end_cam)
    if view == "menu":
        objs.append(menu.menu_object())
    objs.append({"name": "End Path", "children": [
        {"name": f"Point {i + 1}", "transform": {"position": p, "rotation": r}} for i, (p, r) in enumerate(points)]})
    if view == "menu":
        objs += O.menu_objects()
    return {"objects": objs}


# Viewpoints for the screenshots in docs/screens: the battlefield and the craft, seen from a camera.
SHOTS_LIST = {
    "craft": ("from the landing craft, on the approach", (88, 2, 40), ((88 + 4.6, 4.7, 40), (9, 270, 0))),
    "water_edge": ("at the water's edge, looking up the beach", (60, 2, 40), ((51, 3.7, 64), (5, 262, 0))),
    "seawall": ("at the seawall, looking at the bluffs and the draw", (60, 2, 40), ((12, 5.4, 56), (5, 290, 0))),
    "bluffs": ("from the bluffs' crest by a nest, looking down at the beach", (60, 2, 40), ((-88, 17.5, 30), (14, 80, 0))),
    "draw": ("up the draw, from its mouth", (60, 2, 40), ((-40, 5.2, 80), (2, 270, 0))),
}


def shot(name):
    what, craft_pos, cam = SHOTS_LIST[name]
    objs = [{"template": "Battlefield", "name": "Battlefield"}]
    objs += environment(OVERCAST, [38, 255, 0], [0.92, 0.92, 0.9], 0.75)
    objs.append(craft_with_squad(craft_pos, cam is None))
    objs += D.omaha(place, in_lane)
    if cam:
        objs.append(camera("Main Camera", cam[0], cam[1]))
    return {"objects": objs}, what


def main():
    for name, (doc, comment) in templates().items():
        write(os.path.join(A, "templates", name + ".yaml"), doc, comment)
    O.write_templates(A)
    write(os.path.join(A, "skins", "MainMenu.yaml"), menu.skin(),
          "The menu's skin: every picture and caption of the main menu, the options page, the medal\n"
          "case and the closing sequence, drawn from shapes, icons and captions.")
    write(os.path.join(A, "templates", "Battlefield.yaml"), battlefield(),
          "The beach of the mission: ground, sea, obstacles, seawall, wire, bluffs with their defences,\n"
          "wreckage, background troops, the fleet and the sound of it all. Sea toward +x, land toward -x.")
    scene = omaha()
    mission.add_to_omaha(scene, ground)
    mission.write_all(write, A)
    for name, (doc, comment) in [("Omaha", (scene, "The mission: the battlefield, the overcast sky, the player's landing craft with the squad,\nand the mission's phases, objective points and scripted scenes.")),
                                 ("Main Menu", (main_menu(), "Behind the menu: the beach at dusk, the soldiers of the options page (inactive until\nit shows them), the fallen and the end camera of the closing sequence (inactive until it runs)\nand its camera path."))]:
        write(os.path.join(A, "scenes", name + ".yaml"), doc, comment)
    write(os.path.join(A, "scenes", "Skirmish.yaml"), D.skirmish(), D.skirmish.__doc__.replace("\n    ", "\n"))
    for name, doc in F.clips():
        write(os.path.join(A, "anims", name + ".yaml"), doc, f"Soldier body clip {name}.")
    write(os.path.join(A, "controllers", "Soldier.yaml"), F.soldier_controller(),
          "Soldiers ashore: idle, walk, run and strafe by \"Forward\" and \"Side\"; crouch, prone, swim, fire,\nreload, jump; the deaths.")
    write(os.path.join(A, "controllers", "Rifleman.yaml"), F.soldier_controller("rifleman"),
          "Allied riflemen beside the squad: the Soldier controller whose firing and jumping call nothing.")
    write(os.path.join(A, "controllers", "EnemySoldier.yaml"), F.soldier_controller("enemy"),
          "Enemy riflemen: the Soldier controller whose firing, reloading and jumping call nothing.")
    write(os.path.join(A, "controllers", "SoldierBoat.yaml"), F.boat_controller(),
          "Soldiers riding the landing craft: an idle by \"IdleNum\", and the deaths.")
    write(os.path.join(A, "controllers", "SoldierFallen.yaml"), F.fallen_controller(), "A soldier lying dead.")
    for name, doc in effects().items():
        write(os.path.join(A, "effects", name + ".yaml"), doc, f"Particle effect {name}.")
    for name, doc in sounds().items():
        write(os.path.join(A, "sounds", name + ".yaml"), doc, f"Sound recipe {name}.")
    os.makedirs(SHOTS, exist_ok=True)
    for view, what in [("options", "the menu's backdrop with the options page's soldiers"),
                       ("end", "the closing sequence's first view along the bodies")]:
        write(os.path.join(SHOTS, f"menu_{view}.yaml"), main_menu(view), f"Screenshot viewpoint: {what}.")
    mission.write_shots(write, SHOTS, scene, ground)
    for name in SHOTS_LIST:
        doc, what = shot(name)
        write(os.path.join(SHOTS, name + ".yaml"), doc, f"Screenshot viewpoint: {what}.")


if __name__ == "__main__":
    for d in ["templates", "scenes", "anims", "controllers", "effects", "sounds"]:
        os.makedirs(os.path.join(A, d), exist_ok=True)
    main()
