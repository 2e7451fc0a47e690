"""The mission of the scene "Omaha": the phases with their points and squad areas, the objective
points of each phase with their conversations and scripted hands scenes, the destruction
objectives on the crews of the nests and bunkers, the quest givers, the props of the scripted
scenes, and the hands clips and controllers those scenes play. Called by battlefield.py."""

import os

import figures as F

# Indices of the player template's lists (assets/templates/Player.yaml).
GARAND, THOMPSON, PISTOL, SPRINGFIELD = 0, 1, 2, 3
DEFAULT_CONTROLLER, THOMPSON_CONTROLLER, SNIPER_CONTROLLER = 1, 2, 4
# What the player carries ashore: the rifle and the pistol.
GUNS_AT_LANDING = [True, False, True, False]

# Facing up the beach (toward -x) and down it (toward +x).
LAND, SEA = 270, 90

# The crews the destruction objectives watch, as the battlefield names them.
NEST_CREWS = ["@Battlefield/Defences/MG Nest 1/Turret/User", "@Battlefield/Defences/MG Nest 2/Turret/User"]
BUNKER_CREWS = ["@Battlefield/Defences/Bunker 1/Turret/User", "@Battlefield/Defences/Bunker 2/Turret/User"]

# ---- the phases: where the player resumes and where the squad gathers (x, z, size x, size z) ----
PHASE_AREAS = [
    (36, 40, 16, 30),     # 0 the obstacle belt
    (10, 40, 12, 30),     # 1 the shingle and the seawall
    (-40, 78, 16, 20),    # 2 the draw mouth
    (-80, 78, 14, 16),    # 3 up the draw
    (-118, 90, 14, 14),   # 4 the top
]

# ---- the words ----
SAY = {
    "Sergeant Belt": [
        "Keep your head down, Mac. This sand's no place to stand around.",
        "Get up to the shingle by the seawall. There's an ammo box there.",
        "Grab it and find me at the wall. Go!",
    ],
    "Sergeant Wall": [
        "You made it. Good. Pass that ammo down the line.",
        "The lieutenant's further along the wall. He's got a job for you.",
    ],
    "Lieutenant Start": [
        "Two MG nests on the bluff, left of the draw. They've got us pinned.",
        "There's a gap in the wire up ahead, but it's mined.",
        "Crawl up there and pull the mine. Easy does it.",
    ],
    "Lieutenant Final": [
        "Nice work. The gap's open.",
        "Now those two nests. Get up close and knock out the gunners.",
        "Pick your shots and keep low.",
    ],
    "Sniper Start": [
        "Took one in the leg. I'm done for today.",
        "Those bunkers on the right cover the whole draw. Take my Springfield.",
        "Get the gunners from down here, through the scope.",
    ],
    "Sniper Final": [
        "Good shooting. That's both of them quiet.",
        "A medic went up the draw a while back. He'll need a hand.",
    ],
    "Medic Start": [
        "You there! I've got a man down by the rocks. Can't shift him alone.",
        "Carry him up to the aid station. Stay on the path, it's mined.",
    ],
    "Medic Final": [
        "Set him down easy. Thanks, Mac. He'll make it.",
        "Take that Thompson off the crate. They'll want every gun up top.",
        "The captain's at the command post on the plateau. Go.",
    ],
    "Captain Point": [
        "Good to see a face from the beach.",
        "The draw's open and the bluffs are ours. We're off Omaha.",
        "You did your part today, soldier.",
    ],
    "Last Word": [
        "Sit down and have some coffee. It's over for today.",
        "Tomorrow we push inland.",
    ],
}


def ref(*path):
    return "@" + "/".join(path)


ROOT = "Mission"


def mref(*path):
    return ref(ROOT, *path)


def at(ground, x, z, dy=0.0):
    return [round(x, 2), round(ground(x, z) + dy, 2), round(z, 2)]


def point(ground, phase_name, name, x, z, slot, phase, **fields):
    """An objective point: a trigger box, a marker the player sees while it is active, the slot
    the player is put on (x, z, yaw) and the ObjectiveObjects fields."""
    sx, sz, yaw = slot
    comp = {"phase": phase, "playerSlot": mref(phase_name, name, "Slot"), "skin": "skin:Conversation"}
    comp.update(fields)
    if name in SAY:
        comp["textToSay"] = SAY[name]
    slot_pos = [round(sx - x, 2), round(ground(sx, sz) + 0.95 - ground(x, z), 2), round(sz - z, 2)]
    return {"name": name, "layer": 2, "transform": {"position": at(ground, x, z)}, "components": [
        {"BoxCollider": {"isTrigger": True, "size": [3, 3, 3], "center": [0, 1.2, 0]}},
        {"ObjectiveObjects": comp}], "children": [
        {"name": "Marker", "transform": {"position": [0, 2.6, 0]}, "components": [
            {"MeshRenderer": {"mesh": "Cylinder", "size": [0.12, 1.2, 0.12],
                              "material": {"color": [0.95, 0.8, 0.2], "unlit": True}}}]},
        {"name": "Slot", "transform": {"position": slot_pos, "rotation": [0, yaw, 0]}},
    ]}


def giver(ground, name, x, z, yaw, pose="stand"):
    o = {"template": "QuestGiverSoldier", "name": name, "transform": {"position": at(ground, x, z), "rotation": [0, yaw, 0]}}
    if pose == "sit":
        o["components"] = [{"Animator": {"controller": "controller:QuestGiverSitting"}}]
    return o


def kill_objective(ground, name, x, z, crews):
    return {"name": name, "transform": {"position": at(ground, x, z, 1.5)},
            "components": [{"KillObjectives": {"objectsToBeDestroyed": crews}}]}


def phase0(g):
    n = "Phase 0"
    return {"name": n, "children": [
        giver(g, "Sergeant", 34.2, 40.6, SEA),
        giver(g, "Sergeant At The Wall", 4.9, 41.0, SEA),
        point(g, n, "Sergeant Belt", 36, 40, (36.2, 40.2, LAND), 0, start=True, standing=False,
              questGiver=mref(n, "Sergeant"), nextObjective=mref(n, "Reach Shingle")),
        point(g, n, "Reach Shingle", 17, 41, (16.5, 41, LAND), 0, nextObjective=mref(n, "Ammo Box")),
        point(g, n, "Ammo Box", 11, 41.5, (11.4, 41.5, LAND), 0, previousObject=mref(n, "Reach Shingle"),
              animatorToActivate="controller:MissionController", animationToPlay=1,
              nextObjective=mref(n, "Sergeant Wall")),
        point(g, n, "Sergeant Wall", 6.5, 40.5, (6.4, 40.8, LAND), 0, final=True, standing=False,
              previousObject=mref(n, "Ammo Box"), questGiver=mref(n, "Sergeant At The Wall"),
              nextObjective=mref("Phase 1", "Lieutenant Start")),
    ]}


def phase1(g):
    n = "Phase 1"
    return {"name": n, "active": False, "children": [
        giver(g, "Lieutenant", 5.2, 35.2, SEA),
        giver(g, "Lieutenant At The Gap", -1.2, 36.8, 30),
        point(g, n, "Lieutenant Start", 7, 35.5, (6.9, 35.4, LAND), 1, start=True, standing=False,
              questGiver=mref(n, "Lieutenant"), nextObjective=mref(n, "Mine Gap")),
        point(g, n, "Mine Gap", -5, 40, (-3.6, 40, LAND), 1, animatorToActivate="controller:MissionController",
              animationToPlay=2, nextObjective=mref(n, "Lieutenant Final")),
        point(g, n, "Lieutenant Final", -1, 38.5, (-0.6, 39.4, 200), 1, final=True, standing=True,
              previousObject=mref(n, "Mine Gap"), questGiver=mref(n, "Lieutenant At The Gap"),
              nextObjective=mref(n, "Nest Crews")),
        kill_objective(g, "Nest Crews", -73.5, 35, NEST_CREWS),
    ]}


def phase2(g):
    n = "Phase 2"
    return {"name": n, "active": False, "children": [
        giver(g, "Wounded Sniper", -45.6, 79.4, 60, pose="sit"),
        {"name": "Sniper Rifle", "transform": {"position": at(g, -45.0, 78.3, 0.08), "rotation": [0, 20, 90]},
         "children": [F.part("Stock", "Box", [0.07, 0.09, 1.1], [0.4, 0.26, 0.14]),
                      F.part("Scope", "Cylinder", [0.035, 0.2, 0.035], [0.08, 0.08, 0.09], (0, 0.07, 0.1), (90, 0, 0))]},
        point(g, n, "Sniper Start", -44, 80, (-44.2, 80.4, 250), 2, start=True, standing=False,
              questGiver=mref(n, "Wounded Sniper"), animatorToActivate="controller:PickupSniper", animationToPlay=1,
              weaponToActivate=SPRINGFIELD, nextObjective=mref(n, "Bunker Crews")),
        point(g, n, "Sniper Final", -43.5, 78.5, (-44.0, 79.0, 250), 2, final=True, standing=False,
              previousObject=mref(n, "Bunker Crews"), questGiver=mref(n, "Wounded Sniper"),
              nextObjective=mref("Phase 3", "Medic Start")),
        kill_objective(g, "Bunker Crews", -72.5, 135, BUNKER_CREWS),
    ]}


def carried_body(g, x, z):
    """The wounded man held across the arms: the jointed body, kinematic until it is let go."""
    rag = F.ragdoll(F.ALLY, "Carried Body")

    def freeze(node):
        for c in node.get("components", []):
            if isinstance(c, dict) and "Rigidbody" in c:
                c["Rigidbody"]["isKinematic"] = True
        for ch in node.get("children", []):
            freeze(ch)
        # The template's joints name its root; here the root is the scene path.
        for c in node.get("components", []):
            if isinstance(c, dict) and "CharacterJoint" in c:
                c["CharacterJoint"]["connectedBody"] = c["CharacterJoint"]["connectedBody"].replace(
                    "@Carried Body", mref("Phase 3", "Carried Body"))
    freeze(rag)
    rag["active"] = False
    rag["transform"] = {"position": at(g, x, z, 1.35), "rotation": [0, 0, 90]}
    return rag


def phase3(g):
    n = "Phase 3"
    slot = (-82.2, 72.4, 230)
    return {"name": n, "active": False, "children": [
        giver(g, "Medic", -67.6, 80.8, 90),
        giver(g, "Medic At The Station", -84.6, 74.6, 40),
        {"template": "FallenSoldier", "name": "Wounded Man", "transform": {"position": at(g, -61.5, 85.5, 0.02), "rotation": [0, 200, 0]}},
        carried_body(g, -82.8, 71.9),
        {"name": "Thompson On The Crate", "transform": {"position": at(g, -88.6, 70.6, 0.68), "rotation": [0, 70, 0]},
         "children": [F.part("Body", "Box", [0.08, 0.1, 0.55], [0.22, 0.22, 0.24]),
                      F.part("Stock", "Box", [0.06, 0.12, 0.22], [0.45, 0.28, 0.15], (0, -0.02, -0.36)),
                      F.part("Drum", "Cylinder", [0.16, 0.06, 0.16], [0.18, 0.18, 0.2], (0, -0.1, 0.05), (0, 0, 90))]},
        point(g, n, "Medic Start", -66, 80, (-66.2, 80.3, LAND), 3, start=True, standing=True,
              questGiver=mref(n, "Medic"), nextObjective=mref(n, "Wounded Man Point")),
        point(g, n, "Wounded Man Point", -60.5, 85, slot, 3, animatorToActivate="controller:CarryingBody",
              animationToPlay=1, thingsToDeactivate=[mref(n, "Wounded Man")], thingsToActivate=[mref(n, "Carried Body")],
              nextObjective=mref(n, "Medic Final")),
        point(g, n, "Medic Final", -83.5, 76.5, (-83.4, 76.0, 220), 3, final=True, secondToLast=True, standing=True,
              previousObject=mref(n, "Wounded Man Point"), questGiver=mref(n, "Medic At The Station"),
              animatorToActivate="controller:MissionController", animationToPlay=3, weaponToActivate=THOMPSON,
              nextObjective=mref("Phase 4", "Command Post")),
    ]}


def phase4(g):
    n = "Phase 4"
    return {"name": n, "active": False, "children": [
        giver(g, "Captain", -126.2, 90.6, SEA),
        # The last phase has no start point: its points ignore the mission state, so that they
        # show when phase 3's mission runs on into it and also in a game resumed here. Their
        # container is switched on only when the phase begins.
        point(g, n, "Command Post", -117, 90, (-118, 90, LAND), 4, partOfLastMission=True,
              nextObjective=mref(n, "Captain Point")),
        point(g, n, "Captain Point", -123.5, 90.2, (-124.3, 90.2, LAND), 4, final=True, standing=True,
              partOfLastMission=True, previousObject=mref(n, "Command Post"), questGiver=mref(n, "Captain"),
              nextObjective=mref(n, "Last Word")),
        point(g, n, "Last Word", -124, 90.2, (-124.3, 90.2, LAND), 4, final=True, standing=True, endOfGame=True,
              partOfLastMission=True, previousObject=mref(n, "Captain Point"), questGiver=mref(n, "Captain")),
    ]}


def objectives(*paths):
    return {"objectivesInPhase": [{"destroyObject": p} for p in paths]}


def mission(ground, player_path):
    """The scene object holding the whole mission."""
    phases = [phase0(ground), phase1(ground), phase2(ground), phase3(ground), phase4(ground)]
    points = [{"name": f"Phase Point {i}", "layer": 2, "transform": {"position": at(ground, x, z, 1.2)},
               "components": [{"BoxCollider": {"isTrigger": True, "size": [sx, 4, sz]}}]}
              for i, (x, z, sx, sz) in enumerate(PHASE_AREAS)]
    return {"name": ROOT, "components": [
        {"Phases": {
            "phasePoints": [mref("Phase Points", f"Phase Point {i}") for i in range(len(PHASE_AREAS))],
            "objectivesPerPhase": [
                objectives(mref("Phase 0", "Sergeant Wall")),
                objectives(mref("Phase 1", "Nest Crews")),
                objectives(mref("Phase 2", "Sniper Final")),
                objectives(mref("Phase 3", "Medic Final")),
                objectives(mref("Phase 4", "Last Word")),
            ],
            "phaseObjects": [mref(p["name"]) for p in phases],
            "player": player_path,
            "defaultController": "controller:DefaultController"}},
        {"ScriptedProps": {
            "ammoBox": mref("Phase 0", "Ammunition"),
            "body": mref("Phase 3", "Carried Body"),
            "sniper": mref("Phase 2", "Sniper Rifle"),
            "thompson": mref("Phase 3", "Thompson On The Crate")}},
    ], "children": [{"name": "Phase Points", "children": points}] + phases}


def ammo_box(ground):
    return {"name": "Ammunition", "transform": {"position": at(ground, 10.4, 41.6, 0.15), "rotation": [0, 15, 0]},
            "components": [{"BoxCollider": {"size": [0.5, 0.3, 0.3]}}],
            "children": [F.part("Case", "Box", [0.5, 0.3, 0.3], [0.3, 0.33, 0.2]),
                         F.part("Lid", "Box", [0.52, 0.04, 0.32], [0.25, 0.28, 0.17], (0, 0.16, 0)),
                         F.part("Stencil", "Box", [0.2, 0.08, 0.005], [0.85, 0.8, 0.5], (0, 0, 0.153))]}


def add_to_omaha(scene, ground):
    """Adds the mission to the scene "Omaha" and gives the player the weapons it lands with."""
    objs = scene["objects"]
    craft = next(o for o in objs if o.get("name") == "Landing Craft")
    player = next(c for c in craft["children"] if c.get("name") == "Player")
    player["components"] = [{"PlayerController": {"gunsThatCanBeUsed": GUNS_AT_LANDING}}]
    m = mission(ground, "@Landing Craft/Player")
    m["children"][1]["children"].append(ammo_box(ground))
    objs.append(m)


# ---- the figures who speak ----

def templates():
    qg = F.soldier("QuestGiverSoldier", "Ally", F.ALLY, "QuestGiver")
    qg["components"].append({"QuestGiver": {"head": "@QuestGiverSoldier/Body/Torso/Head"}})
    return {"QuestGiverSoldier": (F.with_lods(qg),
                                  "A soldier who talks at an objective point: his head follows the player while a\n"
                                  "conversation runs (QuestGiver), his controller has the bool \"Talking\".")}


def giver_controller(still):
    params = F.params() + [{"name": "Talking", "type": "Bool"}]
    return {"parameters": params, "entryState": "Idle", "states": [
        {"name": "Idle", "clip": "anim:" + still}, {"name": "Talk", "clip": "anim:" + still, "speed": 1.4}],
        "transitions": [
            {"from": "Idle", "to": "Talk", "conditions": [{"parameter": "Talking"}]},
            {"from": "Talk", "to": "Idle", "conditions": [{"parameter": "Talking", "mode": "IfNot"}]}]}


# ---- the hands scenes ----

REST_ARMS = [0.2, -0.25, 0.4]
HIDDEN = [0, -1.5, -1]
WEAPONS = ["M1 Garand", "Thompson", "M1911", "springfield"]


def hands_clip(length, arms, shown, events, sleeves_down=False):
    """`arms`: [(time, position, rotation)] of the arms; `shown`: [(time, weapon or None)]: which
    weapon is in view from that time (stepped)."""
    tracks = [{"path": "Arms", "position": [{"time": t, "value": list(p)} for t, p, _ in arms],
               "rotation": [{"time": t, "value": list(r)} for t, _, r in arms]}]
    for w in WEAPONS:
        keys = []
        for i, (t, which) in enumerate(shown):
            v = [0, 0, 0] if which == w else HIDDEN
            if i > 0:
                keys.append({"time": round(t - 0.001, 3), "value": keys[-1]["value"]})
            keys.append({"time": t, "value": v})
        tracks.append({"path": "Arms/" + w, "position": keys})
    tracks.append({"path": "Memento", "position": [{"time": 0, "value": [-0.05, -0.8, 0.35]}]})
    doc = {"length": length, "loop": False}
    doc["events"] = [dict({"time": t, "method": m}, **({"intParameter": a} if a is not None else {})) for t, m, a in events]
    doc["tracks"] = tracks
    return doc


def hands_clips():
    c = {}
    c["MissionTakeBox"] = ("The ammunition box pulled in from the ground, then the rifle again.", hands_clip(
        1.4, [(0, REST_ARMS, (0, 0, 0)), (0.3, (0.05, -0.45, 0.55), (40, 0, 0)), (0.6, (0.05, -0.35, 0.35), (10, 0, 0)),
              (1.1, REST_ARMS, (0, 0, 0))],
        [(0, None), (1.0, "M1 Garand")],
        [(0.3, "MoveBox", None), (1.3, "ChangeAnimator", DEFAULT_CONTROLLER)]))
    c["MissionClearMine"] = ("Hands down in the sand, feeling for the mine, lifting it out.", hands_clip(
        2.4, [(0, REST_ARMS, (0, 0, 0)), (0.4, (0.0, -0.55, 0.55), (55, 0, 0)), (1.2, (0.02, -0.58, 0.6), (60, 0, 10)),
              (1.6, (0.05, -0.4, 0.5), (30, 0, 0)), (2.2, REST_ARMS, (0, 0, 0))],
        [(0, None), (2.0, "M1 Garand")],
        [(1.2, "GetRidOfBomb", None), (2.3, "ChangeAnimator", DEFAULT_CONTROLLER)]))
    c["MissionTakeThompson"] = ("The Thompson taken off the crate and brought up.", hands_clip(
        1.6, [(0, REST_ARMS, (0, 0, 0)), (0.4, (0.1, -0.4, 0.6), (30, -20, 0)), (0.9, (0.15, -0.3, 0.45), (10, 0, 0)),
              (1.4, REST_ARMS, (0, 0, 0))],
        [(0, None), (0.6, "Thompson")],
        [(0.6, "DestroyThompson", None), (0.65, "SetGun", THOMPSON), (1.5, "ChangeAnimator", THOMPSON_CONTROLLER)]))
    c["SniperTakeRifle"] = ("The wounded sniper's rifle taken from the ground and shouldered.", hands_clip(
        1.6, [(0, REST_ARMS, (0, 0, 0)), (0.4, (0.0, -0.5, 0.55), (45, 20, 0)), (0.9, (0.15, -0.3, 0.45), (10, 0, 0)),
              (1.4, [0.2, -0.26, 0.4], (0, 0, 0))],
        [(0, None), (0.5, "springfield")],
        [(0.5, "DeactivateSniper", None), (1.5, "ChangeAnimator", SNIPER_CONTROLLER)]))
    c["CarryingBodyHold"] = ("The wounded man held across the arms, then let down at the aid station.", hands_clip(
        3.2, [(0, (0, -0.35, 0.45), (20, 0, 0)), (1.4, (0, -0.38, 0.45), (22, 0, 0)), (1.8, (0, -0.6, 0.5), (45, 0, 0)),
              (2.8, REST_ARMS, (0, 0, 0))],
        [(0, None), (2.6, "M1 Garand")],
        [(0, "MoveCameraDown", None), (1.7, "MoveBody", None), (3.1, "ChangeAnimator", DEFAULT_CONTROLLER)]))
    return c


def hands_params():
    return [{"name": "MoveSpeed", "type": "Float"}, {"name": "InWater", "type": "Bool"},
            {"name": "Fire", "type": "Trigger"}, {"name": "Reload", "type": "Trigger"},
            {"name": "Boom", "type": "Trigger"}, {"name": "Animation", "type": "Int", "defaultInt": 10},
            {"name": "Zooming", "type": "Bool"}, {"name": "Reloading", "type": "Bool"},
            {"name": "Throw", "type": "Bool"}, {"name": "ShouldLookAtMemento", "type": "Bool"},
            {"name": "IsLookingAtMemento", "type": "Bool"}]


def scripted_controller(scenes):
    """Waits with empty hands until "Animation" names one of `scenes` [(value, state, clip)]."""
    states = [{"name": "Wait"}] + [{"name": s, "clip": "anim:" + c, "loop": "Once"} for _, s, c in scenes]
    trans = [{"from": "Wait", "to": s, "conditions": [{"parameter": "Animation", "mode": "Equals", "threshold": v}]}
             for v, s, _ in scenes]
    return {"parameters": hands_params(), "entryState": "Wait", "states": states, "transitions": trans}


def write_all(write, assets):
    for name, (doc, comment) in templates().items():
        write(os.path.join(assets, "templates", name + ".yaml"), doc, comment)
    for name, still in [("QuestGiver", "SoldierIdle"), ("QuestGiverSitting", "SoldierCrouch")]:
        write(os.path.join(assets, "controllers", name + ".yaml"), giver_controller(still),
              "A soldier at an objective point: idle, a little livelier while \"Talking\".")
    for name, (comment, doc) in hands_clips().items():
        write(os.path.join(assets, "anims", name + ".yaml"), doc, "Hands clip " + name + ": " + comment)
    write(os.path.join(assets, "controllers", "MissionController.yaml"),
          scripted_controller([(1, "TakeBox", "MissionTakeBox"), (2, "ClearMine", "MissionClearMine"),
                               (3, "TakeThompson", "MissionTakeThompson")]),
          "The hands' scripted scenes of the objective points, chosen by \"Animation\": 1 the ammunition box,\n"
          "2 the mine in the wire, 3 the Thompson. Each clip ends by installing a gameplay controller\n"
          "(ChangeAnimator), which hands control back.")
    write(os.path.join(assets, "controllers", "CarryingBody.yaml"),
          scripted_controller([(1, "Carry", "CarryingBodyHold")]),
          "The hands carrying the wounded man (\"Animation\" 1): the body is let down (MoveBody) and the\n"
          "rifle comes back (ChangeAnimator).")


# ---- screenshot viewpoints: the mission's scene with the player already ashore ----

SHOT_VIEWS = {
    "mission_talk": ("the sergeant's conversation at the obstacle belt", (37.0, 40.2, LAND)),
    "mission_compass": ("on the sand with the compass turned toward the sergeant", (46.0, 33.0, 300)),
}


def write_shots(write, folder, scene, ground):
    import copy
    for name, (what, (x, z, yaw)) in SHOT_VIEWS.items():
        doc = copy.deepcopy(scene)
        objs = doc["objects"]
        craft = next(o for o in objs if o.get("name") == "Landing Craft")
        craft["children"] = [c for c in craft["children"] if c.get("name") != "Player"]
        # The craft's rider stepped ashore: its run-in no longer names him.
        for c in craft.get("components", []):
            c.get("BoatAnims", {}).pop("pC", None)
        objs.append({"template": "Player", "name": "Player",
                     "transform": {"position": at(ground, x, z, 1.0), "rotation": [0, yaw, 0]},
                     "components": [{"PlayerController": {"spawned": True, "xAngle": yaw, "yAngle": 12,
                                                          "gunsThatCanBeUsed": GUNS_AT_LANDING}}]})
        m = next(o for o in objs if o.get("name") == ROOT)
        m["components"][0]["Phases"]["player"] = "@Player"
        write(os.path.join(folder, name + ".yaml"), doc, f"Screenshot viewpoint: {what}.")
