"""The landing: the player's craft run in with its squad, the squad riflemen themselves, the
water over the surf, the landing troops behind them, the shell bursts over the obstacle belt,
bodies floating in the surf, and the pickups and effects that go with them. battlefield.py
calls templates() while it writes its templates, and craft() and scene() for "Omaha"."""

import figures as F

# The run in: from far out to just off the surf, where the ramp comes down into shallow water.
CRAFT_START = [300, 2, 40]
CRAFT_END = [60, 2, 40]
# The surf, where the player and the squad wade: from the shore line (x 46) out past the craft's
# stop, across the whole front. Its top sits just below the craft's deck so that riders stay dry.
SURF = dict(fromX=46, toX=80, fromZ=-160, toZ=260, bottom=-6, top=2.05)
# The obstacle belt the shells burst over (x 46 ... 20), on the sand.
BELT = dict(x=33, y=2.6, z=50, width=26, depth=250)
# Splashes of shells falling short among the craft coming in.
SEA = dict(x=190, y=2, z=40, width=200, depth=240)


def find(node, path):
    for name in path.split("/"):
        node = next(c for c in node["children"] if c["name"] == name)
    return node


def squad_soldier(doc):
    """The squad rifleman: riding the craft until it releases him, with his rifle, his
    navigation agent (off while he rides), the near misses that follow him ashore, and the point
    where the dead player takes over."""
    root = doc["name"]
    doc["components"] += [
        {"Allies": {"maxHealth": 10, "deathPrefab": "template:AllyRagdoll", "playerSpawn": f"@{root}/PlayerSpawn",
                    "targetTag": "Enemy", "agent": f"@{root}", "currentAnim": f"@{root}",
                    "mainGun": f"@{root}/Body/Torso/Rifle", "reloadNoise": "template:ReloadNoise",
                    "controllers": ["controller:SoldierBoat", "controller:Soldier"]}},
        {"NavMeshAgent": {"speed": 3.5, "radius": 0.35, "height": 1.8, "acceleration": 10}, "enabled": False},
        {"RandomSpawner": {"minTime": 5, "maxTime": 15, "enemies": ["template:NearMiss"]}, "enabled": False},
    ]
    rifle = find(doc, "Body/Torso/Rifle")
    rifle.setdefault("components", []).extend([
        {"Gun": {"gunType": "Semi", "aimPoint": f"@{root}/Aim", "firePoints": [f"@{root}/Body/Torso/Rifle/Muzzle"],
                 "bullet": "template:Bullet", "muzzleFlash": "template:MuzzleFlash", "bulletDamage": 2,
                 "shotsPerMinute": 40, "ammoPerMag": 8, "currentAmmoInMag": 8, "bulletSpread": 2}},
        {"AudioSource": {"clip": "clip:RifleShot", "playOnAwake": False, "volume": 0.7, "spatialBlend": 1,
                         "minDistance": 4, "maxDistance": 250}},
    ])
    # Not animated: the gun turns it toward the target before each shot.
    doc["children"].append({"name": "Aim", "transform": {"position": [0.1, 1.45, 0.3]}})
    # Low, so the carried view comes down to eye height on the spot and the new player drops
    # only a little (the carry ends 1.25 above it, the body's centre stands 0.9 up).
    spawn = next(c for c in doc["children"] if c["name"] == "PlayerSpawn")
    spawn["transform"] = {"position": [0, 0.4, 0]}


def templates(t):
    """Adds to and completes the battlefield's templates (a dict of name: (doc, comment))."""
    squad_soldier(t["SquadSoldier"][0])
    # The craft's run in is the player's craft's alone: the template carries it switched off,
    # and the scene's instance switches it on with its path (craft() below).
    t["LandingCraft"][0].setdefault("components", []).append({"BoatAnims": {}, "enabled": False})
    t["Medkit"][0]["components"].append({"medkit": {"sound": "template:MedkitPickup"}})
    # A soldier blown apart in view is a grim sight.
    for name in ("AllyRagdoll", "EnemyRagdoll"):
        jacket = find(t[name][0], "Chest/Jacket")
        jacket["components"].append("DamageMentalHealth")
    # Splashes among the craft: each gone once its spray has fallen.
    t["ShellSplash"][0]["components"] += [{"RandomPitch": {"pitchOffset": 0.25}}, {"TimedDestroy": {"seconds": 4}}]

    floating = F.ragdoll(F.ALLY, "FloatingBody")
    floating["components"] = [{"Ragdoll": {}}]
    t["FloatingBody"] = (floating, "A soldier's body drifting in the surf: jointed rigid bodies without gravity, held\n"
                                   "between heights 0 and 2.3.")
    t["NearMiss"] = ({"name": "NearMiss", "components": [
        {"ParticleSystem": {"effect": "sand"}},
        {"AudioSource": {"clip": "clip:MachineGunBurst", "volume": 0.5, "spatialBlend": 1, "minDistance": 3,
                         "maxDistance": 120}},
        {"RandomPitch": {"pitchOffset": 0.3}},
        {"TimedDestroy": {"seconds": 3}}]},
        "A burst striking close to a squad soldier: a spurt of sand and the gun's sound, each at its own pitch.")
    t["ReloadNoise"] = ({"name": "ReloadNoise", "components": [
        {"AudioSource": {"clip": "clip:ReloadBolt", "volume": 0.6, "spatialBlend": 1, "maxDistance": 60}},
        {"RandomPitch": {"pitchOffset": 0.1}},
        {"TimedDestroy": {"seconds": 1.5}}]}, "A squad soldier working his rifle's bolt.")
    t["MedkitPickup"] = ({"name": "MedkitPickup", "components": [
        {"AudioSource": {"clip": "clip:ReloadClick", "volume": 0.8, "pitch": 0.7}},
        {"TimedDestroy": {"seconds": 1}}]}, "The sound of a medical kit being taken.")
    return t


def craft(craft):
    """The player's craft (battlefield's craft_with_squad): its run in, ramp, hit and what the
    hit leaves burning."""
    name = craft["name"]
    craft["components"] = [{"BoatAnims": {
        "travelTime": 30, "rotateTime": 5, "explosion": f"@{name}/Hit", "pC": f"@{name}/Player",
        "start": CRAFT_START, "end": CRAFT_END, "ramps": [f"@{name}/Ramp"],
        "thingsToActivate": [f"@{name}/Burning"], "thingsToDeactivate": [f"@{name}/Wheelhouse"]}, "enabled": True}]
    craft["transform"]["position"] = list(CRAFT_START)
    # The coxswain's platform at the stern: the player rides high, sees the beach over the bow,
    # and the explosion fall (1.275 lower in all, 10 toward the land) ends standing in the surf.
    craft["children"].append(F.part("Stern Platform", "Box", [3.1, 1.0, 2.2], [0.26, 0.29, 0.28], (0, 0.65, -4.0)))
    craft["children"][-1]["components"].append({"BoxCollider": {"size": [3.1, 1.0, 2.2]}})
    player = next((c for c in craft["children"] if c["name"] == "Player"), None)
    if player:
        player["transform"]["position"] = [0, 2.2, -3.6]
    fire = {"SpriteRenderer": {"sprite": {"atlas": "fire", "frame": 0}, "size": [1.6, 2.2], "additive": True}}
    frames = [{"atlas": "fire", "frame": i} for i in range(8)]
    craft["children"].append({"name": "Burning", "active": False, "transform": {"position": [0.8, 1.6, -4.4]}, "children": [
        {"template": "WreckFire", "name": "Fire"},
        {"name": "Flames", "transform": {"position": [0, 0.6, 0]},
         "components": [fire, {"SpriteAnimation": {"sprites": frames, "framesPerSecond": 12}}]},
        F.part("Wheelhouse Wreck", "Box", [1.2, 0.35, 0.9], [0.12, 0.12, 0.12], (0, -0.05, 0), (0, 10, 14)),
    ]})
    return craft


def box_volume(name, x0, x1, z0, z1, y0, y1, component):
    return {"name": name, "layer": 2, "transform": {"position": [(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2]},
            "components": [{"BoxCollider": {"isTrigger": True, "size": [x1 - x0, y1 - y0, z1 - z0]}}, component]}


def scene(ground, place, rnd):
    """The objects "Omaha" adds for the landing. `ground(x, z)` is the terrain height, `place`
    battlefield's placement of a template instance, `rnd` a seeded generator."""
    s = SURF
    objs = [box_volume("Surf Water", s["fromX"], s["toX"], s["fromZ"], s["toZ"], s["bottom"], s["top"], "WaterThing")]
    objs.append({"name": "Landing Troops", "components": [{"BoatSpawner": {"soldier": "template:AllySoldier"}}]})
    objs.append({"name": "Shell Bursts", "transform": {"position": [BELT["x"], BELT["y"], BELT["z"]],
                                                       "scale": [BELT["width"], 1, BELT["depth"]]},
                 "components": [{"ExplosionSpawner": {"explosion": "template:Explosion", "minWaitTime": 4, "maxWaitTime": 9}}]})
    objs.append({"name": "Shells At Sea", "transform": {"position": [SEA["x"], SEA["y"], SEA["z"]],
                                                        "scale": [SEA["width"], 1, SEA["depth"]]},
                 "components": [{"ExplosionSpawner": {"explosion": "template:ShellSplash", "minWaitTime": 1.5,
                                                      "maxWaitTime": 4}}]})
    bodies = []
    for i in range(6):
        x, z = rnd.uniform(50, 68), rnd.uniform(-20, 150)
        if abs(z - 40) < 12:
            z += 25  # clear of where the craft comes in
        # Lying on the water, face up.
        bodies.append(place("FloatingBody", f"Floating Body {i + 1}", x, z, rnd.uniform(0, 360), y=1.9, pitch=-90))
    objs.append({"name": "Surf Bodies", "children": bodies})
    return objs
