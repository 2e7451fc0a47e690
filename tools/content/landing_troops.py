"""The background troops of the landing: the boat spawner's men wade in from the surf and run up
to the shingle, where they take cover, so that the beach reads as a landing going on around the
player. Called from battlefield.py."""

import copy

SHINGLE_X = 14  # the line they make for; their places stand up to COVER_DEPTH behind it
COVER_DEPTH = 8


def templates(t):
    """Adds "LandingTrooper" to the templates (a dict of name: (doc, comment)): the AllySoldier
    figure with an agent and WadeAshore, under the squad's wading and crouching controller."""
    doc = copy.deepcopy(t["AllySoldier"][0])

    def rename(obj):
        if isinstance(obj, dict):
            return {k: rename(v) for k, v in obj.items()}
        if isinstance(obj, list):
            return [rename(v) for v in obj]
        if isinstance(obj, str):
            return obj.replace("@AllySoldier", "@LandingTrooper")
        return obj

    doc = rename(doc)
    doc["name"] = "LandingTrooper"
    for c in doc["components"]:
        if "Animator" in c:
            c["Animator"]["controller"] = "controller:Soldier"
    doc["components"] += [
        {"NavMeshAgent": {"speed": 3, "radius": 0.35, "height": 1.8, "acceleration": 8, "angularSpeed": 240}},
        {"WadeAshore": {"agent": "@LandingTrooper", "body": "@LandingTrooper", "coverX": SHINGLE_X,
                        "coverDepth": COVER_DEPTH}},
    ]
    t["LandingTrooper"] = (doc, "A trooper of the landing around the player: the AllySoldier figure put down in the surf\n"
                                "by the boat spawner; he wades and runs up to the shingle and crouches there.")


def use(objs):
    """Points the scene's boat spawner at the troopers."""
    for o in objs:
        for c in o.get("components", []):
            if isinstance(c, dict) and "BoatSpawner" in c:
                c["BoatSpawner"]["soldier"] = "template:LandingTrooper"
