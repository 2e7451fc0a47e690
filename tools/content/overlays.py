"""The front end's scene objects: the overlay (fades, typed cards, notices, the loading
screen) with its name lists and the intro card's lines, the screen fade, the music and the
menu music carrier, and the advertising objects. battlefield.py adds them to the scenes and
writes the player's overlay template (PlayerOverlay, a child of the Player template)."""

import os

from yamlout import write

# Soldiers' names of the period: the overlay draws a first name of the first 99 and a last
# name of the first 100.
FIRST_NAMES = """
James John Robert William Charles George Joseph Richard Edward Thomas Frank Harold Paul Raymond
Walter Jack Henry Kenneth Arthur Albert Donald Clarence Harry Ralph Eugene Howard Carl Louis
Earl Fred Francis Roy Lawrence Herbert Alfred Stanley Leonard Ernest Anthony Norman Melvin
Samuel Bernard Leroy Russell Lloyd Marvin Gerald Willie Chester Floyd Leo Clifford Theodore
Vernon Herman Lester Elmer Milton Daniel Peter Warren Lewis Alvin Glenn Cecil Gordon Wallace
Edwin Philip Roger Oscar Victor Martin Everett Virgil Jesse Dale Wilbur Morris Homer Lee Sidney
Max Julius Irving Hubert Orville Calvin Benjamin Stephen Luther Dominic Vincent Salvatore
Casimir Stanislaw Ignatius Eldon Merle Lyle Wendell
""".split()

LAST_NAMES = """
Smith Johnson Williams Brown Jones Miller Davis Wilson Anderson Taylor Thomas Moore Martin
Jackson Thompson White Harris Clark Lewis Robinson Walker Young Allen King Wright Scott Hill
Green Adams Baker Nelson Carter Mitchell Roberts Turner Phillips Campbell Parker Evans Edwards
Collins Stewart Morris Murphy Cook Rogers Morgan Cooper Peterson Reed Bailey Bell Kelly Howard
Ward Cox Richardson Wood Watson Brooks Bennett Gray Hughes Price Sanders Myers Long Ross Foster
Powell Jenkins Perry Russell Sullivan Fisher Henderson Coleman Simmons Patterson Jordan Reynolds
Hamilton Graham Wallace Kowalski Novak Rossi Russo Esposito Schmidt Mueller Olsen Larsen
Hansen O'Brien O'Connor Gallagher Murray Doyle Kennedy Lynch Walsh Flanagan Costa Moreau
""".split()

# The intro card's two lines, typed on the black screen before the soldier's name.
INTRO_LINES = ["Omaha Beach, Normandy", "6 June 1944, 06:30"]


def overlay_fields(mission):
    fields = {"skin": "skin:Overlay", "loadSkin": "skin:Loading"}
    if mission:
        fields["firstNames"] = "|".join(FIRST_NAMES)
        fields["lastNames"] = "|".join(LAST_NAMES)
        fields["typeSpeed"] = 0.1
        fields["soundObjs"] = ["clip:TypewriterClick"]
        # Two card lines, then the two the intro fills with the name and an empty line.
        fields["writing"] = INTRO_LINES + ["", ""]
        fields["showDeadGuy"] = True
    return fields


def overlay(name, mission):
    return {"name": name, "components": [
        {"FadeGUI": overlay_fields(mission)},
        # The typewriter's clicks.
        {"AudioSource": {"playOnAwake": False, "volume": 0.7}},
    ]}


def templates():
    """Templates this module writes: name -> (document, comment)."""
    doc = overlay("Overlay", True)
    return {"PlayerOverlay": (doc, "The player's overlay (a child of the Player template): the black screen, the intro and death\n"
                                   "cards typed with the soldier's name, the notices and the loading screen.")}


def fade():
    # A scene with a Fade begins black and silent; its overlay fades it in.
    return {"name": "Fade", "components": ["Fade"]}


def ads_shower():
    return {"name": "Ads Shower", "components": ["AdsShower"]}


def menu_objects():
    return [
        fade(),
        overlay("Overlay", False),
        # The menu theme, carried across the load of the mission.
        {"name": "Menu Music", "components": [
            {"AudioSource": {"clip": "clip:MenuTheme", "loop": True, "volume": 0.6}}, "DDOL"]},
        # Initialised once per run, kept across loads.
        {"name": "Ads", "components": [{"AdsInitialiser": {
            "_androidGameId": "landfall-android", "_iOSGameId": "landfall-ios", "_testMode": True}}]},
        ads_shower(),
    ]


def omaha_objects():
    return [
        fade(),
        # Track 0 while landing, 1 from phase 3 on.
        {"name": "Music", "components": [
            {"AudioSource": {"clip": "clip:MissionLanding", "loop": True, "volume": 0.6}},
            {"Music": {"songs": ["clip:MissionLanding", "clip:MissionAdvance"]}}]},
        ads_shower(),
    ]


def write_templates(assets):
    for name, (doc, comment) in templates().items():
        write(os.path.join(assets, "templates", name + ".yaml"), doc, comment)
