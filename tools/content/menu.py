"""The front door's content: the menu skin (every picture drawn from shapes and captions), the
menu object of the scene "Main Menu", the closing sequence on its end camera, and the wrecked
half-tracks whose detail follows the stored detail level. battlefield.py calls these."""

import figures as F

# ---- the skin ----

INK = [0.93, 0.9, 0.8, 1]        # captions: warm off-white
BRASS = [0.85, 0.7, 0.38, 1]     # highlights
OLIVE = [0.3, 0.33, 0.2, 0.92]
OLIVE_DARK = [0.16, 0.18, 0.11, 0.92]
PANEL = [0.07, 0.08, 0.06, 0.72]
BORDER = [0.85, 0.7, 0.38, 0.55]


def caption(text, size, color=INK, style="Bold", align="MiddleCenter", offset=(0, 0)):
    c = {"text": text, "color": color, "size": size, "fontStyle": style, "alignment": align}
    if offset != (0, 0):
        c["offset"] = list(offset)
    return c


def style(name, background=None, **extra):
    s = {"name": name, "normal": {"background": background or {}}}
    s.update(extra)
    return s


def plate(*captions, color=OLIVE, gradient=OLIVE_DARK, radius=10, border=BORDER, width=2):
    """A raised plate: a vertical gradient, rounded, with a brass rim."""
    return {"color": color, "gradient": "Vertical", "gradientColor": gradient, "cornerRadius": radius,
            "borderWidth": width, "borderColor": border, "captions": list(captions)}


def heading(text, size=0.62):
    """A title without a plate: the caption with a thin rule under it."""
    return {"captions": [caption(text, size, offset=(0, -0.06)),
                         caption("\u2014\u2014\u2014\u2014\u2014  \u2605  \u2014\u2014\u2014\u2014\u2014", 0.16,
                                 color=BRASS, style="Normal", offset=(0, 0.36))]}


MEDALS = [  # medal-number name, icon, colour, ribbon, title
    ("First", "RibbonStar", [0.95, 0.78, 0.3, 1], [0.2, 0.35, 0.7, 1], "VICTORY"),
    ("Second", "RibbonCross", [0.85, 0.86, 0.88, 1], [0.75, 0.15, 0.15, 1], "UNSCATHED"),
    ("Third", "RibbonDisc", [0.8, 0.55, 0.3, 1], [0.25, 0.45, 0.25, 1], "MARKSMAN"),
    ("Fourth", "RibbonShield", [0.75, 0.78, 0.8, 1], [0.3, 0.3, 0.65, 1], "DUTY"),
    ("Fifth", "RibbonHeart", [0.6, 0.3, 0.65, 1], [0.5, 0.2, 0.55, 1], "PURPLE HEART"),
    ("Sixth", "RibbonWreath", [0.92, 0.75, 0.35, 1], [0.7, 0.2, 0.2, 1], "VETERAN"),
]

# What each medal is for: short lines, since they are printed large on a narrow card.
MEDAL_INFO = [
    ["Finish", "the", "mission"],
    ["Finish", "without", "dying"],
    ["Make", "15", "kills"],
    ["Finish", "an", "order"],
    ["Fall in", "battle"],
    ["Finish", "five", "orders"],
]


def medal_styles():
    out = []
    for name, icon, color, ribbon, title in MEDALS:
        # Earned: the medal high on a dark card, so that the description fits below it.
        out.append(style(name + "Unlocked", {
            "color": [0.12, 0.13, 0.09, 0.9], "gradient": "Vertical", "gradientColor": [0.05, 0.05, 0.04, 0.9],
            "cornerRadius": 8, "borderWidth": 2, "borderColor": BRASS,
            "icon": icon, "iconColor": color, "iconAccent": ribbon, "iconScale": 0.6, "iconOffset": [0, -0.31],
            "captions": [caption(title, 0.055, color=BRASS, offset=(0, 0.43))]}, alignment="MiddleCenter",
            # The description is centred below the medal.
            padding={"left": 0, "right": 0, "top": 84, "bottom": 0}))
        # Not earned: the same shape as a dark silhouette, and no title.
        out.append(style(name + "Locked", {
            "color": [0.08, 0.08, 0.07, 0.75], "cornerRadius": 8, "borderWidth": 1.5,
            "borderColor": [0.4, 0.4, 0.38, 0.6], "icon": icon, "iconColor": [0.28, 0.28, 0.27, 1],
            "iconAccent": [0.2, 0.2, 0.19, 1], "iconScale": 0.6, "iconOffset": [0, -0.31],
            "captions": [caption("LOCKED", 0.05, color=[0.5, 0.5, 0.48, 1], offset=(0, 0.43))]}))
    return out


def level_styles():
    """The detail and texture buttons: the chosen level lit in brass, the others dark."""
    out = []
    for name, text in [("VLow", "V.LOW"), ("Low", "LOW"), ("Med", "MED"), ("High", "HIGH"), ("VHigh", "V.HIGH")]:
        out.append(style(name + "On", plate(caption(text, 0.36, color=[0.12, 0.1, 0.05, 1]), color=[0.95, 0.8, 0.45, 1],
                                              gradient=[0.75, 0.58, 0.28, 1], radius=6, border=[1, 0.92, 0.7, 1]),
                         margin={"left": 8, "right": 8, "top": 0, "bottom": 0}))
        out.append(style(name + "Off", plate(caption(text, 0.36, color=[0.75, 0.72, 0.62, 1]), color=[0.2, 0.21, 0.16, 0.9],
                                               gradient=[0.12, 0.13, 0.1, 0.9], radius=6, border=[0.5, 0.45, 0.3, 0.7],
                                               width=1.5),
                         margin={"left": 8, "right": 8, "top": 0, "bottom": 0}))
    return out


def link(name, icon, color):
    return style(name, {"color": [0.1, 0.11, 0.08, 0.85], "gradient": "Radial", "gradientColor": [0.2, 0.22, 0.15, 0.9],
                        "cornerRadius": 62, "borderWidth": 2, "borderColor": BORDER,
                        "icon": icon, "iconColor": color, "iconScale": 0.5})


def skin():
    indent = {"left": 10, "right": 0, "top": 0, "bottom": 0}
    custom = [
        style("Bars", {"color": [0, 0, 0, 0.94]}),
        style("Black", {"color": [0, 0, 0, 1]}),
        style("LongTitle", {"color": [0, 0, 0, 0.5], "gradient": "Radial", "gradientColor": [0, 0, 0, 0], "captions": [
            caption("LANDFALL", 0.56, offset=(0, -0.1)),
            caption("OMAHA BEACH  \u00b7  6 JUNE 1944", 0.1, color=BRASS, offset=(0, 0.3)),
            caption("\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014", 0.08, color=BRASS,
                    style="Normal", offset=(0, 0.18))]}),
        style("Title", heading("LANDFALL")),
        style("Background", {"color": PANEL, "gradient": "Vertical", "gradientColor": [0.03, 0.03, 0.02, 0.8],
                             "cornerRadius": 14, "borderWidth": 1.5, "borderColor": [0.85, 0.7, 0.38, 0.35]}),
        style("OptionsTitle", heading("OPTIONS", 0.6), margin=indent),
        style("Detail", {"captions": [caption("DETAIL", 0.55, align="MiddleLeft")]}, margin=indent),
        style("Textures", {"captions": [caption("TEXTURES", 0.45, align="MiddleLeft")]}, margin=indent),
        style("Back", plate(caption("BACK", 0.42))),
        style("MedalsTitle", heading("MEDALS", 0.6)),
        style("Medals", plate(caption("MEDALS", 0.4), color=[0.1, 0.11, 0.08, 0.8], gradient=[0.05, 0.05, 0.04, 0.8],
                              radius=8, width=1.5)),
        style("Label", {}),
        style("Play", plate(caption("PLAY", 0.42))),
        style("Options", plate(caption("OPTIONS", 0.42))),
        style("Quit", plate(caption("QUIT", 0.42))),
        link("Facebook", "SpeechBubble", INK),
        link("Shop", "Trolley", INK),
        link("SupportUs", "Heart", [0.9, 0.35, 0.3, 1]),
    ] + level_styles() + medal_styles()
    return {
        "box": {"name": "box", "normal": {"background": {"color": PANEL, "cornerRadius": 8}, "textColor": INK},
                "alignment": "MiddleCenter"},
        "label": {"name": "label", "normal": {"textColor": [0.95, 0.93, 0.88, 1]}, "wordWrap": True,
                  "alignment": "UpperCenter"},
        "button": {"name": "button", "normal": {"background": plate(), "textColor": INK}, "alignment": "MiddleCenter"},
        "customStyles": custom,
    }


# ---- the menu scene ----

def menu_object():
    return {"name": "Main Menu", "components": [
        {"MainMenu": {"skin": "skin:MainMenu",
                      "medalInf": [{"info": lines} for lines in MEDAL_INFO],
                      "medalInfo": [""] * len(MEDAL_INFO),
                      "buttonPress": "clip:ButtonPress",
                      "soldiers": [f"@Options Soldiers/Soldier {i + 1}" for i in range(4)],
                      "endCam": "@End Camera", "bodies": "@Bodies"}},
        {"AudioSource": {"playOnAwake": False}}]}


def closing_sequence(end_cam, points):
    """The end camera draws over the menu's view and carries the closing sequence. It starts
    behind and above the path's first point, so that its first move glides up to the fallen."""
    (x, y, z), _ = points[0]
    end_cam["transform"]["position"] = [x, round(y + 1.5, 2), z - 12]
    end_cam["components"][0]["Camera"]["depth"] = 1
    end_cam["components"] += [
        {"EndOfGame": {"points": [p for p, _ in points], "rotations": [r for _, r in points], "skin": "skin:MainMenu",
                       "soundObjs": ["clip:TypewriterClick"]}},
        {"AudioSource": {"playOnAwake": False, "volume": 0.8}}]
    return end_cam


# ---- scenery with detail levels ----

HULL = [0.33, 0.34, 0.24]
DARK = [0.15, 0.15, 0.13]
RUBBER = [0.1, 0.1, 0.1]
# The parts, each with the finest and coarsest entries of the LOD group that show it.
HALFTRACK = [
    (F.part("Hull", "Box", [2.1, 1.0, 4.0], HULL, (0, 1.0, -0.6)), 0, 3),
    (F.part("Cab", "Box", [2.0, 0.6, 1.2], HULL, (0, 1.2, 1.9)), 0, 3),
    (F.part("Track L", "Box", [0.45, 0.8, 3.2], DARK, (-0.9, 0.4, -1.0)), 0, 3),
    (F.part("Track R", "Box", [0.45, 0.8, 3.2], DARK, (0.9, 0.4, -1.0)), 0, 3),
    (F.part("Bonnet", "Box", [1.5, 0.7, 1.4], HULL, (0, 0.95, 3.1), (6, 0, 0)), 0, 2),
    (F.part("Windscreen", "Box", [1.9, 0.5, 0.06], [0.25, 0.27, 0.26], (0, 1.75, 2.45), (-15, 0, 0)), 0, 2),
    (F.part("Wheel L", "Cylinder", [0.9, 0.3, 0.9], RUBBER, (-0.95, 0.45, 3.0), (0, 0, 90)), 0, 1),
    (F.part("Wheel R", "Cylinder", [0.9, 0.3, 0.9], RUBBER, (0.95, 0.45, 3.0), (0, 0, 90)), 0, 1),
    (F.part("Gun Ring", "Cylinder", [1.1, 0.15, 1.1], DARK, (0, 1.9, 1.6)), 0, 1),
    (F.part("Gun", "Cylinder", [0.1, 1.6, 0.1], DARK, (0, 2.05, 2.2), (80, 0, 0)), 0, 0),
    (F.part("Road Wheels L", "Cylinder", [0.55, 0.5, 0.55], RUBBER, (-0.9, 0.35, -1.0), (0, 0, 90)), 0, 0),
    (F.part("Road Wheels R", "Cylinder", [0.55, 0.5, 0.55], RUBBER, (0.9, 0.35, -1.0), (0, 0, 90)), 0, 0),
    (F.part("Low", "Box", [2.1, 1.3, 6.0], HULL, (0, 0.8, 0.3)), 4, 4),
]
LOD_HEIGHTS = [0.3, 0.15, 0.07, 0.03, 0.008]


def halftrack_template():
    parts = [p for p, _, _ in HALFTRACK]
    lods = [{"screenRelativeTransitionHeight": h,
             "renderers": [f"@Halftrack/{p['name']}" for p, lo, hi in HALFTRACK if lo <= i <= hi]}
            for i, h in enumerate(LOD_HEIGHTS)]
    # The five detail objects, the dearest first: each lower level hides one more.
    details = [
        {"template": "SmokeColumn", "name": "Smoke", "transform": {"position": [0, 2.2, -0.5]}},
        {"name": "Loose Wheel", "children": [F.part("Tyre", "Cylinder", [0.9, 0.3, 0.9], RUBBER, (2.0, 0.15, 2.6))]},
        {"name": "Jerrycans", "children": [
            F.part(f"Can {i}", "Box", [0.17, 0.45, 0.34], [0.3, 0.32, 0.2], (-1.7 + 0.22 * i, 0.22, -2.2), (0, 10 * i, 0))
            for i in range(3)]},
        {"name": "Crates", "children": [
            F.part("Crate A", "Box", [0.8, 0.5, 0.5], [0.42, 0.33, 0.2], (1.8, 0.25, -2.0), (0, 20, 0)),
            F.part("Crate B", "Box", [0.6, 0.4, 0.4], [0.4, 0.31, 0.19], (1.7, 0.7, -2.0), (0, 35, 0))]},
        {"name": "Debris", "children": [
            F.part(f"Plate {i}", "Box", [0.6, 0.05, 0.4], DARK, (-1.5 + 0.9 * i, 0.03, 4.2 - 0.3 * i), (0, 40 * i, 5))
            for i in range(4)]},
    ]
    return {"name": "Halftrack", "tag": "Metal", "children": parts + details, "components": [
        {"LODGroup": {"lods": lods}},
        {"DetailSetting": {"LOD12345": [f"@Halftrack/{d['name']}" for d in details]}},
        {"BoxCollider": {"size": [2.2, 1.8, 6.2], "center": [0, 0.9, 0.3]}}]}


def templates():
    return {"Halftrack": (halftrack_template(),
                          "A knocked-out half-track. Its LOD group has five entries and it has five detail objects\n"
                          "(smoke, a loose wheel, jerrycans, crates, debris): lower detail levels show coarser\n"
                          "entries sooner and hide more of the objects (DetailSetting).")}


def scenery(place):
    """The half-tracks on the beach: one in the menu's view, one up the beach."""
    return [place("Halftrack", "Halftrack 1", 31, -21, 140, 0.15),
            place("Halftrack", "Halftrack 2", 20, 140, 60, 0.15)]
