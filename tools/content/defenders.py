"""The fighting on the beach: the riflemen of both sides, the machine guns and their crews.

battlefield.py calls three things here: templates(t) adds the soldiers' templates and arms the
turret templates it wrote, battlefield(doc) sets the collision layers and gives the second bunker
its own number in the pair, and omaha() returns the scene's soldiers. The menu's battlefield keeps its turrets, but
with no player and nobody tagged "Ally" within their reach they stay silent there."""

import copy
import random

import figures as F

# The collision layers of what flies and what only senses: rounds pass through each other and
# through trigger volumes (pickups and blasts on 2, the water volume on 4).
ROUND_LAYER = 9   # 8 is the player's
SENSOR_LAYERS = [2, 4]

ENEMY_TAG, ALLY_TAG = "Enemy", "Ally"
MG_RANGE = 100        # the nests reach the flat and the shingle, not the surf
TRENCH_RANGE = 110    # riflemen in the trenches fire down at the seawall
BLUFF_RANGE = 60      # riflemen on the bluffs close in on whoever comes up
BEACH_RANGE = 150     # allied riflemen fire within half of it, and walk up to do so
BUNKER_RANGE = 80     # the bunkers reach the draw mouth (the phase 2 area), not the seawall


def gun(shots_per_minute, mag, damage, spread, clip, volume=0.7):
    """A rifle at shoulder height on the soldier's root, with its aim point and muzzle."""
    return {"name": "Gun", "transform": {"position": [0.18, 1.45, 0.45]}, "components": [
        {"Gun": {"gunType": "Semi", "aimPoint": "@{root}/Gun/Aim", "firePoints": ["@{root}/Gun/Muzzle"],
                 "bullet": "template:Bullet", "bulletDamage": damage, "shotsPerMinute": shots_per_minute,
                 "ammoPerMag": mag, "currentAmmoInMag": mag, "bulletSpread": spread,
                 "muzzleFlash": "template:MuzzleFlash"}},
        {"AudioSource": {"clip": "clip:" + clip, "playOnAwake": False, "volume": volume, "spatialBlend": 1,
                         "minDistance": 4, "maxDistance": 250}}],
        "children": [{"name": "Aim"}, {"name": "Muzzle", "transform": {"position": [0, 0, 0.7]}}]}


def with_root(obj, root):
    """Fills in the template's root name in the references of `obj`."""
    if isinstance(obj, dict):
        return {k: with_root(v, root) for k, v in obj.items()}
    if isinstance(obj, list):
        return [with_root(v, root) for v in obj]
    if isinstance(obj, str):
        return obj.replace("{root}", root)
    return obj


def rifleman(name, kind, tag, colors, controller, target_tag, extra=None):
    t = F.soldier(name, tag, colors, controller)
    t["children"].append(with_root(gun(40, 8, 2, 1.2, "RifleShot"), name))
    fields = {"targetTag": target_tag, "agent": "@" + name, "currentAnim": "@" + name, "mainGun": "@" + name + "/Gun",
              "maxHealth": 10, "runSpeed": 3.5, "attackRange": 30, "stopDistance": 10}
    fields.update(extra or {})
    t["components"] += [
        {"NavMeshAgent": {"speed": 3.5, "radius": 0.4, "height": 1.8, "angularSpeed": 240}},
        {kind: fields},
    ]
    return F.with_lods(t)


def templates(t):
    t["AllyRifleman"] = (rifleman("AllyRifleman", "NewAlly", ALLY_TAG, F.ALLY, "Rifleman", ENEMY_TAG,
                                  {"reloadNoise": "template:ReloadNoise", "deathPrefab": "template:AllyRagdoll"}),
                         "An allied rifleman who fights: the AllySoldier figure with a rifle, a navigation agent and\n"
                         "NewAlly (it attacks \"Enemy\"); its reload clip stops it, plays the bolt and refills the gun;\n"
                         "its body falls as a ragdoll.")
    t["EnemyRifleman"] = (rifleman("EnemyRifleman", "Enemies", ENEMY_TAG, F.ENEMY, "EnemySoldier", ALLY_TAG),
                          "An enemy rifleman who fights: the EnemySoldier figure with a rifle, a navigation agent and\n"
                          "Enemies (it attacks \"Ally\"); it falls by its death clips and lies 10 s.")
    t["ReloadNoise"] = ({"name": "ReloadNoise", "components": [
        {"AudioSource": {"clip": "clip:ReloadBolt", "volume": 0.6, "spatialBlend": 1, "minDistance": 2, "maxDistance": 60}},
        {"TimedDestroy": {"seconds": 2}}]}, "The bolt of a rifleman's reload, where he stands.")

    # The crew is a plain damageable figure: the player's kills of them count.
    crew_doc, crew_comment = t["TurretCrew"]
    # A box, not a capsule: a fast round's sweep passes through a still capsule (it struck a
    # gunner only when a physics step happened to end inside him, so a rifle fired from one
    # place never brought a bunker's gunner down), and it meets a box every time.
    crew_doc["components"][0] = {"BoxCollider": {"center": [0, 0.65, 0], "size": [0.64, 1.3, 0.64]}}
    crew_doc["components"].insert(1, {"Entity": {"maxHealth": 10, "deathPrefab": "template:EnemyRagdoll"}})
    t["TurretCrew"] = (crew_doc, crew_comment + "\nIts Entity dies into an EnemyRagdoll.")

    # The machine gun works itself: Turret and Gun on its root, the burst sound beside them.
    mg_doc, _ = t["MGTurret"]
    mg_doc["components"] = [
        {"Gun": {"gunType": "Auto", "firePoints": ["@MGTurret/Muzzle"], "bullet": "template:Bullet",
                 "bulletDamage": 2, "shotsPerMinute": 500, "ammoPerMag": 50, "currentAmmoInMag": 50,
                 "bulletSpread": 1.5, "muzzleFlash": "template:MuzzleFlash"}},
        {"AudioSource": {"playOnAwake": False, "volume": 0.9, "spatialBlend": 1, "minDistance": 6, "maxDistance": 400}},
        {"Turret": {"user": "@MGTurret/User", "userPrefab": "template:TurretCrew", "targetTag": ALLY_TAG,
                    "attackRange": MG_RANGE, "lookSpeed": 80, "mainGun": "@MGTurret", "clip": "clip:MachineGunBurst",
                    "pitchSwitch": 0.2}},
    ]
    t["MGTurret"] = (mg_doc, "A machine gun on a tripod with its crew member (\"User\") behind it, facing +z: it picks an\n"
                             "\"Ally\" in reach every 3 s and fires in bursts while it is crewed.")

    # The bunkers' guns sweep the player; the two bunkers take turns (numbers 0 and 1).
    bunker_doc, bunker_comment = t["Bunker"]
    for number, name in [(0, "Bunker"), (1, "BunkerB")]:
        doc = copy.deepcopy(bunker_doc)
        doc["name"] = name
        mg = next(c for c in doc["children"] if c.get("template") == "MGTurret")
        mg["components"] = [{"Turret": {"playerIsTarget": True, "shooting": True, "gunNum": number, "attackRange": BUNKER_RANGE}}]
        t[name] = (doc, bunker_comment + f"\nIts gun sweeps the player and fires in the turns of number {number}.")


def battlefield(doc):
    """The collision layers on the battlefield's root; the second bunker of the pair is the
    other number."""
    doc.setdefault("components", []).append(physics_layers())
    for group in doc["children"]:
        for child in group.get("children", []):
            if child.get("name") == "Bunker 2" and child.get("template") == "Bunker":
                child["template"] = "BunkerB"
    return doc


def physics_layers():
    return {"PhysicsLayers": {"ignore": [{"a": ROUND_LAYER, "b": ROUND_LAYER}] +
                              [{"a": ROUND_LAYER, "b": s} for s in SENSOR_LAYERS]}}


# ---- the Omaha scene's soldiers ----

TRENCHES = [(-70, -34), (24, 48), (114, 174)]   # z ranges of the crest trenches at x -82


def omaha(place, in_lane):
    rnd = random.Random(614)
    enemies = []
    n = 0
    for z0, z1 in TRENCHES:
        for z in range(z0 + 4, z1, 8):
            enemies.append(soldier(place("EnemyRifleman", f"Trench Rifleman {n}", -82.3, z + rnd.uniform(-1.5, 1.5),
                                         90 + rnd.uniform(-15, 15), 0.4), "Stationary", TRENCH_RANGE, walks=False))
            n += 1
    for i, (x, z) in enumerate([(-96, 2), (-100, -12), (-94, 70), (-98, 88), (-102, 100), (-95, 134), (-99, 160)]):
        enemies.append(soldier(place("EnemyRifleman", f"Bluff Rifleman {i}", x, z, 90 + rnd.uniform(-20, 20), 0.3),
                               "Chase", BLUFF_RANGE))
    allies = []
    for i in range(14):
        x, z = rnd.uniform(8, 40), rnd.uniform(-20, 180)
        if in_lane(z, 5):
            z += 12
        kind = "Stationary" if x < 14 else "Chase"
        allies.append(soldier(place("AllyRifleman", f"Beach Rifleman {i}", x, z, 270 + rnd.uniform(-30, 30), 0.05),
                              kind, BEACH_RANGE))
    return [{"name": "Defenders", "children": enemies}, {"name": "Beach Riflemen", "children": allies}]


def soldier(obj, kind, attack_range, walks=True):
    cls = "Enemies" if obj["template"] == "EnemyRifleman" else "NewAlly"
    obj["components"] = [{cls: {"eType": kind, "attackRange": attack_range}}]
    if not walks:
        # The trench floor is too narrow for the navigation mesh: an enabled agent would put
        # the soldier on the grass behind the parapet. A stationary soldier needs no walking.
        obj["components"].insert(0, {"NavMeshAgent": {}, "enabled": False})
    return obj


# ---- a small battle for tests and benchmarks ----

def skirmish():
    """Ten enemy riflemen and a crewed machine gun against ten allied riflemen on a flat stretch
    of sand; both sides chase. Run headless with a fixed seed it plays out the same every time."""
    ground = {"name": "Ground", "tag": "Sand", "transform": {"position": [0, -0.5, 0]}, "components": [
        {"BoxCollider": {"size": [160, 1, 80]}},
        {"MeshRenderer": {"mesh": "Box", "size": [160, 1, 80], "material": {"color": [0.72, 0.65, 0.47]}}},
        {"NavMeshSource": {"area": "Walkable"}}]}
    objs = [{"name": "Physics", "components": [physics_layers()]}, ground]
    objs.append({"name": "Sun", "transform": {"rotation": [45, 200, 0]}, "components": [{"Light": {"intensity": 0.9}}]})
    objs.append({"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 45, -70], "rotation": [32, 0, 0]},
                 "components": [{"Camera": {"fieldOfView": 60, "farClipPlane": 400}}, "AudioListener"]})
    enemies, allies = [], []
    for i in range(10):
        z = -22.5 + 5 * i
        enemies.append({"template": "EnemyRifleman", "name": f"Enemy {i}",
                        "transform": {"position": [-45, 0, z], "rotation": [0, 90, 0]},
                        "components": [{"Enemies": {"eType": "Chase", "attackRange": 100}}]})
        allies.append({"template": "AllyRifleman", "name": f"Ally {i}",
                       "transform": {"position": [45, 0, z + 2], "rotation": [0, 270, 0]},
                       "components": [{"NewAlly": {"eType": "Chase", "attackRange": 120}}]})
    objs.append({"name": "Enemies", "children": enemies})
    objs.append({"name": "Allies", "children": allies})
    objs.append({"template": "MGNest", "name": "MG Nest", "transform": {"position": [-52, 0, 0], "rotation": [0, 90, 0]}})
    return {"objects": objs}
