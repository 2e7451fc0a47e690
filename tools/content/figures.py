"""Soldier figures built from primitives, their body clips and controllers, and ragdolls."""

ALLY = dict(jacket=[0.36, 0.38, 0.22], trousers=[0.41, 0.4, 0.27], helmet=[0.29, 0.32, 0.19],
            webbing=[0.58, 0.53, 0.36], boots=[0.24, 0.17, 0.11], pack=[0.47, 0.44, 0.3])
ENEMY = dict(jacket=[0.42, 0.45, 0.42], trousers=[0.37, 0.39, 0.37], helmet=[0.31, 0.34, 0.32],
             webbing=[0.12, 0.12, 0.11], boots=[0.08, 0.08, 0.08], pack=None)
SKIN = [0.82, 0.64, 0.52]
WOOD = [0.38, 0.23, 0.12]
STEEL = [0.16, 0.16, 0.17]


def part(name, mesh, size, color, pos=(0, 0, 0), rot=None, texture=None):
    mat = {"color": color}
    if texture:
        mat["texture"] = texture
    o = {"name": name, "transform": {"position": list(pos)}}
    if rot:
        o["transform"]["rotation"] = list(rot)
    o["components"] = [{"MeshRenderer": {"mesh": mesh, "size": list(size), "material": mat}}]
    return o


def pivot(name, pos, children, rot=None):
    o = {"name": name, "transform": {"position": list(pos)}}
    if rot:
        o["transform"]["rotation"] = list(rot)
    o["children"] = children
    return o


# The neutral pose every clip starts from: the local pose of each pivot of the figure.
REST = {
    "Body": ((0, 0.95, 0), (0, 0, 0)),
    "Body/Torso": ((0, 0.08, 0), (3, 0, 0)),
    "Body/Torso/Head": ((0, 0.56, 0), (0, 0, 0)),
    "Body/Torso/ArmL": ((-0.27, 0.47, 0), (-40, 0, 0)),
    "Body/Torso/ArmR": ((0.27, 0.47, 0), (-30, 0, 0)),
    "Body/Torso/Rifle": ((0.06, 0.24, 0.24), (35, 0, 0)),
    "Body/LegL": ((-0.1, -0.02, 0), (0, 0, 0)),
    "Body/LegR": ((0.1, -0.02, 0), (0, 0, 0)),
}


def rest(path):
    return {"position": list(REST[path][0]), "rotation": list(REST[path][1])}


def figure(colors, pose=None):
    """The body below the root (the root stands at the feet, facing +z). `pose` replaces the
    rest pose of some pivots: {path: (position or None, rotation)}."""
    pose = pose or {}

    def at(path):
        p, r = REST[path]
        if path in pose:
            p = pose[path][0] or p
            r = pose[path][1]
        return p, r

    c = colors
    helmet = ([part("Helmet", "Sphere", [0.29, 0.17, 0.31], c["helmet"], (0, 0.2, 0)),
               part("Brim", "Cylinder", [0.34, 0.02, 0.36], c["helmet"], (0, 0.17, 0))]
              if c is ALLY else
              [part("Helmet", "Sphere", [0.28, 0.21, 0.3], c["helmet"], (0, 0.21, -0.01)),
               part("Brim", "Cylinder", [0.35, 0.07, 0.37], c["helmet"], (0, 0.15, -0.02))])

    def arm(name):
        return pivot(name, at("Body/Torso/" + name)[0], [
            part("Sleeve", "Capsule", [0.12, 0.62, 0.12], c["jacket"], (0, -0.28, 0)),
            part("Hand", "Sphere", [0.1, 0.1, 0.1], SKIN, (0, -0.6, 0)),
        ], at("Body/Torso/" + name)[1])

    def leg(name):
        return pivot(name, at("Body/" + name)[0], [
            part("Thigh", "Capsule", [0.16, 0.92, 0.16], c["trousers"], (0, -0.45, 0)),
            part("Boot", "Box", [0.13, 0.1, 0.25], c["boots"], (0, -0.9, 0.04)),
        ], at("Body/" + name)[1])

    torso = [
        part("Chest", "Box", [0.42, 0.5, 0.24], c["jacket"], (0, 0.27, 0)),
        part("Belt", "Box", [0.44, 0.06, 0.26], c["webbing"], (0, 0.05, 0)),
        pivot("Head", at("Body/Torso/Head")[0], [part("Face", "Sphere", [0.2, 0.24, 0.21], SKIN, (0, 0.12, 0))] + helmet,
              at("Body/Torso/Head")[1]),
        arm("ArmL"), arm("ArmR"),
        pivot("Rifle", at("Body/Torso/Rifle")[0], [
            part("Stock", "Box", [0.07, 0.1, 0.55], WOOD, (0, 0, -0.2)),
            part("Barrel", "Cylinder", [0.035, 0.55, 0.035], STEEL, (0, 0.03, 0.3), (90, 0, 0)),
            {"name": "Muzzle", "transform": {"position": [0, 0.03, 0.58]}},
        ], at("Body/Torso/Rifle")[1]),
    ]
    if c["pack"]:
        torso.insert(2, part("Pack", "Box", [0.32, 0.32, 0.14], c["pack"], (0, 0.3, -0.18)))
    return pivot("Body", at("Body")[0], [
        part("Hips", "Box", [0.36, 0.2, 0.22], c["trousers"], (0, 0, 0)),
        pivot("Torso", at("Body/Torso")[0], torso, at("Body/Torso")[1]),
        leg("LegL"), leg("LegR"),
    ], at("Body")[1])


def soldier(name, tag, colors, controller):
    return {
        "name": name, "tag": tag,
        "components": [
            {"Animator": {"controller": "controller:" + controller}},
            {"CapsuleCollider": {"center": [0, 0.9, 0], "radius": 0.32, "height": 1.8}},
        ],
        "children": [figure(colors)],
    }


# ---- clips ----

def clip(name, length, loop, keys, events=()):
    """`keys`: [(time, {path: (position or None, rotation)})]; every pivot of the figure is keyed
    at every key time, from the rest pose where a key does not name it, so that a clip always
    sets the whole body."""
    tracks = []
    for path in REST:
        pos, rot = [], []
        for t, pose in keys:
            p, r = REST[path]
            if path in pose:
                p = pose[path][0] or p
                r = pose[path][1]
            pos.append({"time": t, "value": list(p)})
            rot.append({"time": t, "value": list(r)})
        tracks.append({"path": path, "position": pos, "rotation": rot})
    doc = {"length": length, "loop": loop}
    if events:
        doc["events"] = [dict({"time": t, "method": m}) for t, m in events]
    doc["tracks"] = tracks
    return name, doc


FIRE_POSE = {
    "Body/Torso": (None, (0, 0, 0)),
    "Body/Torso/ArmR": (None, (-80, 0, 0)),
    "Body/Torso/ArmL": (None, (-88, 0, 0)),
    "Body/Torso/Rifle": ((0.12, 0.48, 0.2), (0, 0, 0)),
    "Body/Torso/Head": (None, (4, 0, 0)),
}
CROUCH_LEGS = {
    "Body": ((0, 0.56, 0), (0, 0, 0)),
    "Body/LegL": (None, (-82, 0, 0)),
    "Body/LegR": (None, (58, 0, 0)),
}


def merge(*poses):
    out = {}
    for p in poses:
        out.update(p)
    return out


def clips():
    c = []
    c.append(clip("SoldierIdle", 2, True, [
        (0, {}),
        (1, {"Body/Torso": (None, (6, 0, 0)), "Body/Torso/ArmL": (None, (-44, 0, 0)), "Body/Torso/Head": (None, (3, 8, 0))}),
        (2, {}),
    ]))
    stride = lambda a, lift: {"Body": ((0, 0.95 + lift, 0), (0, 0, 0)), "Body/LegL": (None, (a, 0, 0)),
                              "Body/LegR": (None, (-a, 0, 0))}
    c.append(clip("SoldierWalk", 1, True, [
        (0, stride(25, 0)), (0.25, stride(0, 0.03)), (0.5, stride(-25, 0)), (0.75, stride(0, 0.03)), (1, stride(25, 0))]))
    run = lambda a, lift: merge(stride(a, lift), {
        "Body": ((0, 0.9 + lift, 0), (0, 0, 0)), "Body/Torso": (None, (16, 0, 0)),
        "Body/Torso/ArmL": (None, (-60 - a * 0.4, 0, 0)), "Body/Torso/ArmR": (None, (-50 + a * 0.4, 0, 0))})
    c.append(clip("SoldierRun", 0.6, True, [
        (0, run(42, 0)), (0.15, run(0, 0.08)), (0.3, run(-42, 0)), (0.45, run(0, 0.08)), (0.6, run(42, 0))]))
    side = lambda a: {"Body/LegL": (None, (0, 0, a)), "Body/LegR": (None, (0, 0, -a))}
    c.append(clip("SoldierStrafe", 0.8, True, [(0, side(14)), (0.4, side(-4)), (0.8, side(14))]))
    crouch = merge(CROUCH_LEGS, {"Body/Torso": (None, (22, 0, 0)), "Body/Torso/Rifle": ((0.06, 0.28, 0.26), (20, 0, 0))})
    c.append(clip("SoldierCrouch", 2, True, [
        (0, crouch), (1, merge(crouch, {"Body/Torso/Head": (None, (0, -10, 0))})), (2, crouch)]))
    c.append(clip("SoldierCrouchFire", 0.3, True, [
        (0, merge(FIRE_POSE, CROUCH_LEGS)),
        (0.05, merge(FIRE_POSE, CROUCH_LEGS, {"Body/Torso": (None, (-5, 0, 0))})),
        (0.3, merge(FIRE_POSE, CROUCH_LEGS))], [(0.02, "Shoot")]))
    prone = {
        "Body": ((0, 0.2, 0), (88, 0, 0)), "Body/Torso": (None, (0, 0, 0)),
        "Body/Torso/Head": (None, (-60, 0, 0)),
        "Body/Torso/ArmL": (None, (-150, 0, -8)), "Body/Torso/ArmR": (None, (-150, 0, 8)),
        "Body/Torso/Rifle": ((0.06, 0.8, 0.12), (-88, 0, 0)),
        "Body/LegL": (None, (0, 0, -6)), "Body/LegR": (None, (0, 0, 6)),
    }
    c.append(clip("SoldierProne", 2, True, [(0, prone), (1, merge(prone, {"Body/LegL": (None, (8, 0, -6))})), (2, prone)]))
    swim = lambda a: {
        "Body": ((0, 1.0, 0), (62, 0, 0)), "Body/Torso/Head": (None, (-55, 0, 0)),
        "Body/Torso/ArmL": (None, (-170 + a, 0, 0)), "Body/Torso/ArmR": (None, (-20 - a, 0, 0)),
        "Body/Torso/Rifle": ((0.1, 0.3, -0.15), (-60, 0, 0)),
        "Body/LegL": (None, (a * 0.15, 0, 0)), "Body/LegR": (None, (-a * 0.15, 0, 0)),
    }
    c.append(clip("SoldierSwim", 1.2, True, [(0, swim(0)), (0.6, swim(-150)), (1.2, swim(0))]))
    c.append(clip("SoldierFire", 0.3, True, [
        (0, FIRE_POSE), (0.05, merge(FIRE_POSE, {"Body/Torso": (None, (-5, 0, 0))})), (0.3, FIRE_POSE)], [(0.02, "Shoot")]))
    low = {"Body/Torso/Rifle": ((0.06, 0.2, 0.26), (50, 0, 0)), "Body/Torso/ArmR": (None, (-35, 0, 0))}
    c.append(clip("SoldierReload", 2, False, [
        (0, low), (0.5, merge(low, {"Body/Torso/ArmL": (None, (-10, 0, -20))})),
        (1.2, merge(low, {"Body/Torso/ArmL": (None, (-70, 0, 0))})), (2, {})],
        [(0, "StopMoveSpeed"), (0.1, "ReloadSound"), (1.5, "Reload"), (1.95, "StartMoveSpeed")]))
    tuck = {"Body": ((0, 1.35, 0), (0, 0, 0)), "Body/LegL": (None, (-40, 0, 0)), "Body/LegR": (None, (-25, 0, 0))}
    c.append(clip("SoldierJump", 0.8, False, [(0, {}), (0.35, tuck), (0.8, {})], [(0.75, "StopJump")]))
    flail = {"Body/Torso/ArmL": (None, (-120, 0, -30)), "Body/Torso/ArmR": (None, (-100, 0, 30))}
    c.append(clip("SoldierDeathBack", 1.2, False, [
        (0, {}), (0.3, merge(flail, {"Body": ((0, 0.85, -0.1), (-20, 0, 0))})),
        (0.8, merge(flail, {"Body": ((0, 0.3, -0.5), (-80, 0, 0))})),
        (1.2, {"Body": ((0, 0.17, -0.7), (-88, 0, 0)), "Body/Torso/ArmL": (None, (-160, 0, -40)),
               "Body/Torso/ArmR": (None, (-20, 0, 40)), "Body/LegL": (None, (0, 0, -10))})],
        [(1.2, "Disable")]))
    c.append(clip("SoldierDeathForward", 1.0, False, [
        (0, {}), (0.4, {"Body": ((0, 0.7, 0.1), (25, 0, 0)), "Body/LegL": (None, (-30, 0, 0))}),
        (1.0, {"Body": ((0, 0.18, 0.7), (88, 0, 0)), "Body/Torso/ArmL": (None, (-20, 0, -30)),
               "Body/Torso/ArmR": (None, (-140, 0, 20)), "Body/Torso/Head": (None, (0, 60, 0)),
               "Body/Torso/Rifle": ((0.4, 0.5, 0.4), (0, 60, 0))})],
        [(1.0, "Disable")]))
    c.append(clip("SoldierDeathSide", 1.4, False, [
        (0, {}), (0.5, {"Body": ((0, 0.8, 0), (0, 60, 20)), "Body/LegR": (None, (-30, 0, 0))}),
        (1.4, {"Body": ((0.5, 0.2, 0), (0, 110, 86)), "Body/Torso/ArmL": (None, (-90, 0, 0)),
               "Body/LegR": (None, (-20, 0, 0))})],
        [(1.4, "Disable")]))
    spread = {"Body/Torso/ArmL": (None, (-160, 0, -60)), "Body/Torso/ArmR": (None, (-160, 0, 60)),
              "Body/LegL": (None, (0, 0, -25)), "Body/LegR": (None, (0, 0, 25))}
    c.append(clip("SoldierDeathBlast", 1.6, False, [
        (0, {}), (0.3, merge(spread, {"Body": ((0, 2.0, -1.2), (-90, 0, 10))})),
        (0.6, merge(spread, {"Body": ((0, 2.6, -2.6), (-180, 0, 20))})),
        (0.9, merge(spread, {"Body": ((0, 1.6, -3.8), (-240, 0, 20))})),
        (1.1, merge(spread, {"Body": ((0, 0.18, -4.5), (-270, 0, 10))})),
        (1.6, {"Body": ((0, 0.18, -4.6), (-270, 0, 10)), "Body/LegL": (None, (0, 0, -20))})],
        [(1.6, "Disable")]))
    # Riding the landing craft: four ways of waiting for the ramp.
    c.append(clip("SoldierBoatIdle0", 2.4, True, [
        (0, {"Body/Torso/Head": (None, (25, 0, 0))}), (1.2, {"Body/Torso/Head": (None, (30, 0, 3))}),
        (2.4, {"Body/Torso/Head": (None, (25, 0, 0))})]))
    c.append(clip("SoldierBoatIdle1", 3, True, [
        (0, {"Body/Torso/Head": (None, (0, 35, 0))}), (1.5, {"Body/Torso/Head": (None, (0, -25, 0))}),
        (3, {"Body/Torso/Head": (None, (0, 35, 0))})]))
    c.append(clip("SoldierBoatIdle2", 2, True, [(0, crouch), (1, merge(crouch, {"Body/Torso": (None, (28, 0, 0))})), (2, crouch)]))
    sway = lambda r: {"Body": ((0, 0.95, 0), (0, 0, r)), "Body/Torso/ArmL": (None, (-70, 0, 0))}
    c.append(clip("SoldierBoatIdle3", 2.8, True, [(0, sway(3)), (1.4, sway(-3)), (2.8, sway(3))]))
    c.append(clip("SoldierFallen", 1, True, [(0, {
        "Body": ((0, 0.17, 0), (-88, 0, 0)), "Body/Torso/Head": (None, (0, 40, 0)),
        "Body/Torso/ArmL": (None, (-160, 0, -40)), "Body/Torso/ArmR": (None, (-30, 0, 50)),
        "Body/Torso/Rifle": ((0.6, 0.3, -0.1), (0, 70, 90)),
        "Body/LegL": (None, (0, 0, -12)), "Body/LegR": (None, (-15, 0, 6))})]))
    # The same motions without their events, for soldiers that have no method to call.
    for name, doc in list(c):
        if name in ("SoldierFire", "SoldierCrouchFire", "SoldierReload", "SoldierJump"):
            c.append((name + "Quiet", {k: v for k, v in doc.items() if k != "events"}))
    return c


# ---- controllers ----

PARAMS = [("Forward", "Float"), ("Side", "Float"), ("Moving", "Bool"), ("Crouch", "Bool"), ("Prone", "Bool"),
          ("InWater", "Bool"), ("Swimming", "Bool"), ("Fire", "Bool"), ("Jumping", "Bool"), ("Boom", "Bool"),
          ("IdleNum", "Int"), ("DeathAnim", "Int"), ("DeathType", "Int"),
          ("Dead", "Trigger"), ("Die", "Trigger"), ("Reload", "Trigger"), ("Jump", "Trigger")]


def cond(p, mode, threshold=None):
    c = {"parameter": p, "mode": mode}
    if threshold is not None:
        c["threshold"] = threshold
    return c


def death_transitions():
    """Deaths come from any state: "Dead" picks by "Boom" and "DeathAnim" (0 to 99), "Die"
    by "DeathType" (0 to 2, and 3 for the blast)."""
    t = [
        {"anyState": True, "to": "DeathBlast", "conditions": [cond("Dead", "If"), cond("Boom", "If")]},
        {"anyState": True, "to": "DeathBack", "conditions": [cond("Dead", "If"), cond("DeathAnim", "Less", 33)]},
        {"anyState": True, "to": "DeathForward",
         "conditions": [cond("Dead", "If"), cond("DeathAnim", "Greater", 32), cond("DeathAnim", "Less", 66)]},
        {"anyState": True, "to": "DeathSide", "conditions": [cond("Dead", "If"), cond("DeathAnim", "Greater", 65)]},
    ]
    for i, s in enumerate(["DeathBack", "DeathForward", "DeathSide", "DeathBlast"]):
        t.append({"anyState": True, "to": s, "conditions": [cond("Die", "If"), cond("DeathType", "Equals", i)]})
    return t


DEATH_STATES = [("DeathBack", "SoldierDeathBack"), ("DeathForward", "SoldierDeathForward"),
                ("DeathSide", "SoldierDeathSide"), ("DeathBlast", "SoldierDeathBlast")]


def params():
    return [{"name": n, "type": t} for n, t in PARAMS]


# Which clips with events each kind of soldier plays: the squad calls back on firing, reloading
# and landing; the riflemen beside them only on reloading; the enemy on none of these.
CLIP_SETS = {
    "squad": {},
    "rifleman": {"Fire": "SoldierFireQuiet", "CrouchFire": "SoldierCrouchFireQuiet", "Jump": "SoldierJumpQuiet"},
    "enemy": {"Fire": "SoldierFireQuiet", "CrouchFire": "SoldierCrouchFireQuiet", "Jump": "SoldierJumpQuiet",
              "Reload": "SoldierReloadQuiet"},
}


def soldier_controller(kind="squad"):
    """Locomotion and stances. Each stance state leaves for "Decide" as soon as one of the
    conditions that chose it fails; "Decide" picks the new state in order of priority."""
    flags = {"Swimming": "If", "Prone": "If", "Fire": "If", "Crouch": "If"}
    moving = [[cond("Forward", "Greater", 0.3)], [cond("Forward", "Less", -0.3)],
              [cond("Side", "Greater", 0.3)], [cond("Side", "Less", -0.3)]]
    still = [cond("Forward", "Less", 0.3), cond("Forward", "Greater", -0.3),
             cond("Side", "Less", 0.3), cond("Side", "Greater", -0.3)]

    def leave(state, conditions_list):
        return [{"from": state, "to": "Decide", "conditions": c} for c in conditions_list]

    def raised(*names):
        return [[cond(n, "If")] for n in names]

    t = death_transitions()
    t += leave("Swim", [[cond("Swimming", "IfNot")]])
    t += leave("Prone", [[cond("Prone", "IfNot")]] + raised("Swimming"))
    t += leave("CrouchFire", [[cond("Fire", "IfNot")], [cond("Crouch", "IfNot")]] + raised("Prone", "Swimming"))
    t += leave("Fire", [[cond("Fire", "IfNot")]] + raised("Crouch", "Prone", "Swimming"))
    t += leave("Crouch", [[cond("Crouch", "IfNot")]] + raised("Fire", "Prone", "Swimming"))
    t += leave("Run", [[cond("Forward", "Less", 2.5)]] + raised(*flags))
    t += leave("Walk", [[cond("Forward", "Greater", 2.5)], [cond("Forward", "Less", 0.3), cond("Forward", "Greater", -0.3)]] +
               raised(*flags))
    t += leave("Strafe", [[cond("Forward", "Greater", 0.3)], [cond("Forward", "Less", -0.3)],
                          [cond("Side", "Less", 0.3), cond("Side", "Greater", -0.3)]] + raised(*flags))
    t += leave("Idle", moving + raised(*flags))
    for s in ["Idle", "Walk", "Run", "Strafe", "Crouch", "Fire", "CrouchFire"]:
        t.append({"from": s, "to": "Reload", "conditions": [cond("Reload", "If")]})
        t.append({"from": s, "to": "Jump", "conditions": [cond("Jump", "If")]})
        t.append({"from": s, "to": "Jump", "conditions": [cond("Jumping", "If")]})
    t.append({"from": "Reload", "to": "Decide", "hasExitTime": True, "exitTime": 1})
    t.append({"from": "Jump", "to": "Decide", "hasExitTime": True, "exitTime": 1})
    decide = [("Swim", [cond("Swimming", "If")]), ("Prone", [cond("Prone", "If")]),
              ("CrouchFire", [cond("Fire", "If"), cond("Crouch", "If")]), ("Fire", [cond("Fire", "If")]),
              ("Crouch", [cond("Crouch", "If")]), ("Run", [cond("Forward", "Greater", 2.5)]),
              ("Walk", [cond("Forward", "Greater", 0.3)]), ("Walk", [cond("Forward", "Less", -0.3)]),
              ("Strafe", [cond("Side", "Greater", 0.3)]), ("Strafe", [cond("Side", "Less", -0.3)])]
    t += [{"from": "Decide", "to": s, "conditions": c} for s, c in decide]
    t.append({"from": "Decide", "to": "Idle", "hasExitTime": True, "exitTime": 0})
    states = [{"name": "Idle", "clip": "anim:SoldierIdle"}, {"name": "Decide"}]
    for s in ["Walk", "Run", "Strafe", "Crouch", "CrouchFire", "Prone", "Swim", "Fire", "Reload", "Jump"]:
        states.append({"name": s, "clip": "anim:" + CLIP_SETS[kind].get(s, "Soldier" + s)})
    states += [{"name": s, "clip": "anim:" + c} for s, c in DEATH_STATES]
    return {"parameters": params(), "entryState": "Idle", "states": states, "transitions": t}


def boat_controller():
    """Riding the landing craft: one of four idles chosen by "IdleNum"; deaths as ashore."""
    states = [{"name": f"BoatIdle{i}", "clip": f"anim:SoldierBoatIdle{i}"} for i in range(4)]
    states += [{"name": s, "clip": "anim:" + c} for s, c in DEATH_STATES]
    t = death_transitions()
    for i in range(4):
        for k in range(4):
            if i != k:
                t.append({"from": f"BoatIdle{i}", "to": f"BoatIdle{k}", "conditions": [cond("IdleNum", "Equals", k)]})
    return {"parameters": params(), "entryState": "BoatIdle0", "states": states, "transitions": t}


def fallen_controller():
    return {"parameters": params(), "states": [{"name": "Fallen", "clip": "anim:SoldierFallen"}], "transitions": []}


# ---- ragdolls ----

def ragdoll(colors, root):
    """Six bodies side by side under the root (bodies do not nest), held to the chest by joints."""
    c = colors
    def body(name, pos, mass, parts, collider, joint=None):
        comps = [{"Rigidbody": {"mass": mass, "angularDrag": 0.5, "drag": 0.1}}, collider]
        if joint:
            comps.append(joint)
        o = {"name": name, "transform": {"position": list(pos)}, "components": comps, "children": parts}
        return o

    def joint(anchor, axis, swing=40, twist=(-20, 40)):
        return {"CharacterJoint": {"connectedBody": "@" + root + "/Chest", "anchor": list(anchor), "axis": list(axis),
                                   "swingAxis": [0, 0, 1], "lowTwistLimit": twist[0], "highTwistLimit": twist[1],
                                   "swing1Limit": swing, "swing2Limit": swing}}

    chest = body("Chest", (0, 1.2, 0), 12, [
        part("Jacket", "Box", [0.42, 0.6, 0.24], c["jacket"]),
        part("Belt", "Box", [0.44, 0.06, 0.26], c["webbing"], (0, -0.22, 0)),
        part("Hips", "Box", [0.36, 0.2, 0.22], c["trousers"], (0, -0.32, 0)),
    ], {"BoxCollider": {"size": [0.42, 0.8, 0.26], "center": [0, -0.1, 0]}})
    if c["pack"]:
        chest["children"].append(part("Pack", "Box", [0.32, 0.32, 0.14], c["pack"], (0, 0.05, -0.18)))
    helmet = (part("Helmet", "Sphere", [0.29, 0.17, 0.31], c["helmet"], (0, 0.08, 0)) if c is ALLY else
              part("Helmet", "Sphere", [0.3, 0.22, 0.32], c["helmet"], (0, 0.09, -0.01)))
    head = body("Head", (0, 1.68, 0), 3, [part("Face", "Sphere", [0.2, 0.24, 0.21], SKIN), helmet],
                {"SphereCollider": {"radius": 0.13}}, joint((0, -0.14, 0), (0, 1, 0), 30, (-30, 30)))
    def limb(name, x, y, length, width, color, mass, anchor_y):
        return body(name, (x, y, 0), mass, [part("Limb", "Capsule", [width, length, width], color)],
                    {"CapsuleCollider": {"radius": width / 2, "height": length}},
                    joint((0, anchor_y, 0), (0, 1, 0), 60, (-30, 30)))
    return {
        "name": root,
        "children": [
            chest, head,
            limb("ArmL", -0.3, 1.25, 0.62, 0.12, c["jacket"], 2, 0.28),
            limb("ArmR", 0.3, 1.25, 0.62, 0.12, c["jacket"], 2, 0.28),
            limb("LegL", -0.1, 0.46, 0.92, 0.16, c["trousers"], 6, 0.44),
            limb("LegR", 0.1, 0.46, 0.92, 0.16, c["trousers"], 6, 0.44),
        ],
    }


# ---- level of detail ----

def _renderer(node):
    for c in node.get("components", []):
        if isinstance(c, dict) and "MeshRenderer" in c:
            return c["MeshRenderer"]
    return None


def add_low_twins(node):
    """Beside every round part of the figure, a box of about its size for far views: a sphere or
    capsule costs some 400 triangles, a box 12."""
    kids = node.get("children", [])
    for child in list(kids):
        add_low_twins(child)
        r = _renderer(child)
        if not r or r["mesh"] not in ("Sphere", "Capsule") or child["name"] == "Hand":
            continue
        w, h, d = r["size"]
        size = [round(w * 0.8, 3), round(h * 0.8, 3), round(d * 0.8, 3)] if r["mesh"] == "Sphere" else \
            [round(w * 0.85, 3), round(h * 0.9, 3), round(w * 0.85, 3)]
        twin = {"name": child["name"] + " Low", "transform": dict(child["transform"]),
                "components": [{"MeshRenderer": {"mesh": "Box", "size": size, "material": r["material"]}}]}
        kids.insert(kids.index(child) + 1, twin)


def lod_group(root_name, body, near=0.1, far=0.004):
    """Full detail while the figure stands taller than `near` of the screen, boxes below that,
    nothing below `far`."""
    high, low = [], []

    def walk(node, path):
        p = path + "/" + node["name"]
        r = _renderer(node)
        if r:
            if node["name"].endswith(" Low"):
                low.append("@" + p)
            elif r["mesh"] == "Box":
                high.append("@" + p)
                low.append("@" + p)
            else:
                high.append("@" + p)
        for c in node.get("children", []):
            walk(c, p)

    walk(body, root_name)
    return {"LODGroup": {"lods": [{"screenRelativeTransitionHeight": near, "renderers": high},
                                  {"screenRelativeTransitionHeight": far, "renderers": low}]}}


def with_lods(template):
    """Adds the box twins and the LOD group to a figure template (its "Body" child)."""
    body = next(c for c in template["children"] if c["name"] == "Body")
    add_low_twins(body)
    template.setdefault("components", []).append(lod_group(template["name"], body))
    return template
