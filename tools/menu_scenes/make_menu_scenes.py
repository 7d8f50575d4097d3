#!/usr/bin/env python3
"""Writes the front end's scenes into assets/scenes/:

  Splash, MainMenu, ControlSelection, LevelSelection, CharacterSelection,
  WeaponSelection

The screens share one look (palette, button, panel and header builders), so
they are built here rather than by hand; edit this file and run it again:

  python3 tools/menu_scenes/make_menu_scenes.py [ASSET_DIR]

Layout: canvases are made for 1280 x 720 and scale with the screen's height,
so a wider phone gets more room at the sides and never less height. Buttons
are at least 80 units tall (over 7 mm on a 2400 x 1080 phone of 400 dpi).
"""
import json
import os
import sys

REFERENCE = [1280, 720]
MIN_TOUCH = 80

INK = [0.93, 0.95, 0.97, 1]
DIM = [0.62, 0.68, 0.74, 1]
GOLD = [1.0, 0.8, 0.25, 1]
RED = [0.9, 0.3, 0.25, 1]
BUTTON = [0.16, 0.42, 0.3, 0.95]
BUTTON_QUIET = [0.2, 0.26, 0.33, 0.95]
BUTTON_BUY = [0.72, 0.5, 0.1, 0.95]
PANEL = [0.07, 0.09, 0.12, 0.96]
SCRIM = [0, 0, 0, 0.6]
BACKDROP = [0.06, 0.08, 0.11, 1]


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5), anchor_max=None):
    return {"type": "RectTransform", "fields": {
        "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor), "pivot": list(pivot),
        "anchoredPosition": list(pos), "sizeDelta": list(size)}}


def stretch(margin=0):
    return {"type": "RectTransform", "fields": {
        "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 0],
        "sizeDelta": [-2 * margin, -2 * margin]}}


def image(color, sprite=None, raycast=True, **extra):
    fields = {"color": color, "raycastTarget": raycast}
    if sprite:
        fields["sprite"] = sprite
    fields.update(extra)
    return {"type": "Image", "fields": fields}


def text(value, size=28, align="MiddleCenter", color=INK, bold=False):
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "alignment": align, "color": color,
                                       "bold": bold, "raycastTarget": False}}


def obj(name, components, children=None, active=True):
    o = {"name": name, "components": components}
    if not active:
        o["active"] = False
    if children:
        o["children"] = children
    return o


def label(value, size=28, align="MiddleCenter", color=INK, bold=True, name="Label", margin=8):
    return obj(name, [stretch(margin), text(value, size, align, color, bold)])


def call(target, component, op, arg=None):
    c = {"target": target, "component": component, "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, caption, calls, anchor=(0.5, 0.5), pos=(0, 0), size=(280, MIN_TOUCH), color=BUTTON,
           font=30, active=True, pivot=(0.5, 0.5), children=None):
    assert size[1] >= MIN_TOUCH and size[0] >= MIN_TOUCH, name
    kids = [label(caption, font)] if caption else []
    return obj(name, [rect(anchor, pos, size, pivot), image(color),
                      {"type": "Button", "fields": {"onClick": calls}}], kids + (children or []), active)


def loading():
    return obj("Loading", [stretch(), image([0, 0, 0, 1])],
               [obj("Text", [rect(size=(500, 80)), text("Loading...", 40, bold=True)])], active=False)


def panel(name, title, body, buttons, active=False, height=360):
    """A modal: a scrim over the whole screen (it takes every pointer) and a box."""
    box = obj("Box", [rect(size=(720, height)), image(PANEL)], [
        obj("Title", [rect((0.5, 1), (0, -50), (660, 60)), text(title, 38, color=GOLD, bold=True)]),
        obj("Body", [rect((0.5, 0.5), (0, 20), (640, 140)), text(body, 28, color=INK)]),
    ] + buttons)
    return obj(name, [stretch(), image(SCRIM)], [box], active)


def panel_button(name, caption, calls, x=0, color=BUTTON):
    return button(name, caption, calls, anchor=(0.5, 0), pos=(x, 70), size=(260, 84), color=color)


def canvas(children, order=0, name="Canvas", match=1):
    return obj(name, [{"type": "Canvas", "fields": {
        "referenceResolution": REFERENCE, "matchWidthOrHeight": match, "sortingOrder": order}},
        {"type": "RectTransform"}], children)


def header_text(value):
    return obj("Title", [rect((0.5, 1), (0, -55), (780, 80)), text(value, 42, bold=True)])


def cash_label(name="Cash"):
    return obj(name, [rect((1, 1), (-30, -55), (320, 70), pivot=(1, 0.5)), text("CASH: 0 $", 32, "MiddleRight", GOLD, True),
                      {"type": "MenuCashLabel"}])


def camera(position, rotation, color):
    return {"name": "MainCamera", "tag": "MainCamera", "position": position, "rotation": rotation,
            "components": [{"type": "Camera", "fields": {"clearFlags": "SolidColor", "backgroundColor": color,
                                                           "fieldOfView": 40, "nearClipPlane": 0.1}},
                           {"type": "AudioListener"}]}


def light():
    return {"name": "Sun", "rotation": [50, -30, 0],
            "components": [{"type": "Light", "fields": {"type": "Directional", "color": [1, 0.96, 0.9],
                                                          "intensity": 1.1}}]}


def fill_light():
    # A weaker, cooler light from the camera's other side, so a figure's face and front are not lost in shade.
    return {"name": "Fill", "rotation": [15, 35, 0],
            "components": [{"type": "Light", "fields": {"type": "Directional", "color": [0.75, 0.82, 1],
                                                          "intensity": 0.45}}]}


def shape(name, kind, color, position=(0, 0, 0), scale=(1, 1, 1), rotation=(0, 0, 0)):
    return {"name": name, "position": list(position), "rotation": list(rotation), "scale": list(scale),
            "components": [{"type": "MeshRenderer", "fields": {"shape": kind, "color": color}}]}


# ---------------------------------------------------------------- Splash

def splash():
    return {"objects": [
        obj("Splash", [{"type": "PlayerPrf"}, {"type": "SplashScene"}]),
        obj("Services", [{"type": "ServicesStartup"}]),
        canvas([obj("Background", [stretch(), image([0, 0, 0, 1])], [
            obj("Title", [rect(size=(800, 140)), text("COVERT", 96, bold=True)]),
            obj("Tagline", [rect(pos=(0, -90), size=(800, 60)), text("silent missions", 30, color=DIM)]),
        ])]),
    ]}


# ---------------------------------------------------------------- Main menu

def main_menu():
    link = "/MainMenu"
    col = [
        button("PlayButton", "PLAY", [call(link, "MainMenuUIControl", "PlayButtonPressed")], pos=(0, 120),
               size=(420, 96), font=40),
        button("CharactersButton", "CHARACTERS", [call(link, "MenuSceneLink", "Open", "CharacterSelection")],
               pos=(-110, 10), size=(200, 84), color=BUTTON_QUIET, font=24),
        button("WeaponsButton", "WEAPONS", [call(link, "MenuSceneLink", "Open", "WeaponSelection")],
               pos=(110, 10), size=(200, 84), color=BUTTON_QUIET, font=24),
        button("ControlsButton", "CONTROLS", [call(link, "MenuSceneLink", "Open", "ControlSelection")],
               pos=(0, -85), size=(420, 84), color=BUTTON_QUIET, font=28),
        button("AssaultButton", "ASSAULT", [call(link, "AssaultMissionLink", "ShowMissions", True)],
               pos=(-110, -180), size=(200, 84), color=BUTTON_BUY, font=26),
        button("TutorialButton", "TUTORIAL", [call(link, "MenuSceneLink", "Open", "Tutorial")],
               pos=(110, -180), size=(200, 84), color=BUTTON_QUIET, font=24),
    ]
    # The assault missions, one button each, in a modal over the menu.
    missions = [("Bank Street", 1), ("Market Square", 2), ("Desert Convoy", 3), ("Hangar Raid", 4),
                ("Hijacked Plane", 5)]
    mission_buttons = [button("Mission%d" % n, "%d  %s" % (n, title.upper()),
                              [call(link, "AssaultMissionLink", "Play", n)], pos=(0, 170 - 86 * (n - 1)),
                              size=(560, 80), color=BUTTON, font=26) for title, n in missions]
    assault_panel = obj("AssaultPanel", [stretch(), image(SCRIM)], [
        obj("Box", [rect(size=(680, 640)), image(PANEL)], [
            obj("Title", [rect((0.5, 1), (0, -45), (620, 60)), text("ASSAULT MISSIONS", 38, color=GOLD, bold=True)]),
            obj("Missions", [rect(pos=(0, 10), size=(600, 460))], mission_buttons),
            button("CloseButton", "BACK", [call(link, "AssaultMissionLink", "ShowMissions", False)], anchor=(0.5, 0),
                   pos=(0, 60), size=(240, 80), color=BUTTON_QUIET, font=26),
        ])], active=False)
    bottom = [
        button("RateUsButton", "RATE US", [call(link, "MainMenuUIControl", "RateusButton")],
               anchor=(0.5, 0), pos=(-230, 58), size=(210, 84), color=BUTTON_QUIET, font=26),
        button("MoreAppsButton", "MORE APPS", [call(link, "MainMenuUIControl", "MoreAppsButton")],
               anchor=(0.5, 0), pos=(0, 58), size=(210, 84), color=BUTTON_QUIET, font=26),
        button("QuitButton", "QUIT", [call(link, "closedemo", "CloseDemo")],
               anchor=(0.5, 0), pos=(230, 58), size=(210, 84), color=[0.45, 0.16, 0.14, 0.95], font=26),
        button("SettingsButton", "SETTINGS", [call("/Settings", "SettingsMenu", "Open")],
               anchor=(0, 1), pos=(140, -55), size=(220, 84), color=BUTTON_QUIET, font=26),
    ]
    return {"objects": [
        {"template": "SettingsScreen", "name": "Settings"},
        obj("MainMenu", [{"type": "PlayerPrf"},
                         {"type": "MainMenuUIControl", "fields": {"Loading": "/Canvas/Loading"}},
                         {"type": "MenuSceneLink", "fields": {"Loading": "/Canvas/Loading"}},
                         {"type": "closedemo"}, {"type": "ScreenshotsScript"},
                         {"type": "AssaultMissionLink",
                          "fields": {"Loading": "/Canvas/Loading", "Missions": "/Canvas/AssaultPanel"}}]),
        canvas([
            obj("Background", [stretch(), image([1, 1, 1, 1], "sprites/menus/backdrop.png")]),
            obj("Title", [rect((0.5, 1), (0, -110), (800, 130)), text("COVERT", 96, bold=True)]),
            obj("Tagline", [rect((0.5, 1), (0, -185), (800, 40)), text("silent missions", 26, color=DIM)]),
            cash_label(),
            obj("Menu", [rect(pos=(0, -30), size=(440, 430)), ], col),
        ] + bottom + [assault_panel, loading()]),
    ]}


# ---------------------------------------------------------------- Control schemes

def control_selection():
    ui = "/ControlSelection"
    schemes = [("ButtonsButton", "BUTTONS", "On-screen buttons", "ButtonsControlPressed", -380),
               ("SteeringButton", "STEERING", "Steer with a wheel", "SteeringControlPressed", 0),
               ("AccelerometerButton", "TILT", "Tilt the phone", "AccelerometerControlPressed", 380)]
    cards = []
    for name, caption, hint, op, x in schemes:
        cards.append(button(name, None, [call(ui, "ControlSelectionUI", op)], pos=(x, 20), size=(340, 300),
                            color=BUTTON_QUIET, children=[
                                obj("Caption", [rect((0.5, 1), (0, -60), (320, 60)), text(caption, 38, bold=True)]),
                                obj("Hint", [rect((0.5, 0.5), (0, -10), (300, 80)), text(hint, 26, color=DIM)]),
                                obj("Go", [rect((0.5, 0), (0, 45), (220, 50)), text("PLAY", 30, color=GOLD, bold=True)]),
                            ]))
    return {"objects": [
        obj("ControlSelection", [{"type": "ControlSelectionUI", "fields": {"LoadingScreen": "/Canvas/Loading"}}]),
        canvas([
            obj("Background", [stretch(), image(BACKDROP)]),
            header_text("CHOOSE YOUR CONTROLS"),
            button("BackButton", "BACK", [call(ui, "ControlSelectionUI", "BackButtonPressed")],
                   anchor=(0, 1), pos=(30, -55), size=(180, 84), pivot=(0, 0.5), color=BUTTON_QUIET),
        ] + cards + [loading()]),
    ]}


# ---------------------------------------------------------------- Level selection

# Each level's card shows what its source under assets/levels/ says: the
# brief, the cash award and the time, so the menu and the mission cannot
# drift apart.
LEVELS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "levels")


def level_source(n):
    with open(os.path.join(LEVELS_DIR, "level%02d.json" % n)) as f:
        src = json.load(f)
    for key in ("brief", "award", "time"):
        if key not in src:
            sys.exit("%s: level %d has no '%s'" % (LEVELS_DIR, n, key))
    return src


PAGE = (760, 330)
ROW_PITCH = 160


def level_page(n):
    ui = "/LevelSelection"
    src = level_source(n)
    return obj("Page%d" % n, [rect(size=PAGE), image(PANEL)], [
        obj("Picture", [rect((0, 0.5), (24, 0), (384, 216), pivot=(0, 0.5)),
                        image([1, 1, 1, 1], "sprites/menus/level_%d.png" % n, raycast=False)]),
        # Child 1: the page's lock (LevelLockControl's convention).
        obj("Lock", [rect((0, 0.5), (24, 0), (384, 216), pivot=(0, 0.5)), image([0, 0, 0, 0.55], raycast=False)], [
            obj("Icon", [rect(size=(96, 96)), image([1, 1, 1, 1], "sprites/menus/lock.png", raycast=False)]),
            obj("Text", [rect(pos=(0, -80), size=(360, 40)), text("LOCKED", 28, color=GOLD, bold=True)]),
        ]),
        obj("Heading", [rect((1, 1), (-24, -50), (320, 56), pivot=(1, 0.5)),
                        text("LEVEL %d" % n, 38, "MiddleLeft", bold=True)]),
        obj("Objective", [rect((1, 0.5), (-24, 35), (320, 120), pivot=(1, 0.5)),
                          text(src["brief"], 22, "UpperLeft", DIM)]),
        obj("Reward", [rect((1, 0.5), (-24, -44), (320, 30), pivot=(1, 0.5)),
                       text("REWARD %d $   TIME %d:%02d" % (src["award"], src["time"] // 60, src["time"] % 60),
                            20, "MiddleLeft", GOLD, True)]),
        button("PlayButton", "PLAY", [call(ui, "LevelSelectionUIControl", "PlayButtonPressed", n)],
               anchor=(1, 0), pos=(-24, 60), size=(320, 84), pivot=(1, 0.5)),
    ])


def level_row_button(n):
    ui = "/LevelSelection"
    return obj("Level%d" % n, [rect((0, 0.5), (10 + (n - 1) * ROW_PITCH, 0), (150, 84), pivot=(0, 0.5)),
                               image(BUTTON_QUIET),
                               {"type": "Button", "fields": {"onClick": [call(ui, "LevelSelectionUI", "Level%d" % n)]}}], [
        label(str(n), 40),
        obj("Lock", [stretch(), image([0.07, 0.09, 0.12, 0.92], raycast=False)], [
            obj("Icon", [rect(size=(56, 56)), image([1, 1, 1, 1], "sprites/menus/lock.png", raycast=False)])]),
    ])


def route_node(n):
    return obj("Node%d" % n, [rect(pos=((n - 1) * 250, 0), size=(200, 36)), image([0.12, 0.16, 0.2, 0.9], raycast=False)],
               [label("MISSION %d" % n, 22, color=DIM, bold=False, margin=2)])


def level_selection():
    ui = "/LevelSelection"
    c = "/Canvas"
    carousel = obj("Carousel", [
        rect(pos=(0, 45), size=PAGE), image([0, 0, 0, 0.01]), {"type": "RectMask2D"},
        {"type": "ScrollRect", "fields": {"content": c + "/Carousel/Pages", "horizontal": True, "vertical": False,
                                          "movementType": "Unrestricted", "inertia": False}},
        {"type": "ScrollSnapRect", "fields": {
            "prevButton": c + "/PrevButton", "nextButton": c + "/NextButton",
            "unselectedPage": "sprites/menus/page_dot.png", "selectedPage": "sprites/menus/page_dot_selected.png",
            "pageSelectionIcons": c + "/PageDots", "SoundSource": c + "/Carousel",
            "SwipeSound": "sounds/swipe.wav"}},
        {"type": "AudioSource", "fields": {"playOnAwake": False}},
    ], [obj("Pages", [rect(size=(PAGE[0] * 10, 0))], [level_page(n) for n in range(1, 11)])])
    dots = obj("PageDots", [rect(pos=(0, -170), size=(360, 40))],
               [obj("Dot%d" % n, [rect(pos=(-162 + (n - 1) * 36, 0), size=(24, 24)),
                                  image([1, 1, 1, 1], "sprites/menus/page_dot.png", raycast=False)]) for n in range(1, 11)])
    # The row lives on a canvas that scales with the screen's width, so that
    # one button is Width_Factor of the screen wide on every screen and
    # LevelLockControl's shift moves it by whole buttons.
    row = obj("LevelRow", [rect((0.5, 0), (0, 62), (980, 100)), image([0, 0, 0, 0.25]), {"type": "RectMask2D"},
                           {"type": "ScrollRect", "fields": {"content": "/RowCanvas/LevelRow/Buttons", "horizontal": True,
                                                             "vertical": False, "movementType": "Clamped"}}],
              [obj("Buttons", [rect((0, 0.5), (0, 0), (10 + 10 * ROW_PITCH, 100), pivot=(0, 0.5))],
                   [level_row_button(n) for n in range(1, 11)])])
    route = obj("Route", [rect((0, 1), (0, -115), (0, 40), anchor_max=(1, 1)), {"type": "RectMask2D"}], [
        obj("Track", [rect(size=(0, 0))], [route_node(n) for n in range(1, 11)]),
        obj("Marker", [rect(pos=(0, 0), size=(206, 40)), image([1, 0.8, 0.25, 0.35], raycast=False)]),
    ])
    panels = [
        panel("LevelLocked", "LEVEL LOCKED", "Win the missions before it, or unlock it, to play this level.",
              [panel_button("OK", "OK", [call(ui, "LevelSelectionUIControl", "LevelLockedInstOKPressed")])]),
        panel("UnlockPreviousLevelToUnlockInst", "NOT YET",
              "Complete the previous level first: only the next locked level can be unlocked.",
              [panel_button("OK", "OK", [call(ui, "LevelSelectionUIControl", "CompletePreviousLevelInstOKPressed")])]),
        panel("NotEnoughCash", "NOT ENOUGH CASH", "You need more cash to unlock this level. Win missions to earn it.",
              [panel_button("OK", "OK", [call(ui, "LevelSelectionUIControl", "NotEnoughCashOKPressed")])]),
    ]
    return {"objects": [
        obj("LevelSelection", [
            {"type": "LevelSelectionUIControl", "fields": {
                "LoadingScreen": c + "/Loading", "UnlockPreviousLevelToUnlockInst": c + "/UnlockPreviousLevelToUnlockInst",
                "NotEnoughCash": c + "/NotEnoughCash", "LevelLocked": c + "/LevelLocked", "BackButton": c + "/BackButton",
                "PlayButton": c + "/Carousel", "UnlockLevelButton": c + "/UnlockLevelButton", "PriceTag": c + "/PriceTag"}},
            {"type": "LevelSelectionUI", "fields": {"LoadingScreen": c + "/Loading"}},
            {"type": "LevelLockControl", "fields": {"Container": "/RowCanvas/LevelRow/Buttons",
                                                    "Width_Factor": ROW_PITCH / REFERENCE[0]}},
            {"type": "AutoAdjestLevelPanal", "fields": {"LevelPanals": c + "/Route/Track"}},
            {"type": "MenuSceneLink", "fields": {"Loading": c + "/Loading"}},
        ]),
        # The carousel's pages carry their own locks; they follow the stored
        # progress and open when a level is unlocked here.
        obj("PageLocks", [{"type": "LevelLockControl", "fields": {"Container": c + "/Carousel/Pages"}}]),
        canvas([obj("Background", [stretch(), image(BACKDROP)])], order=-2, name="BackdropCanvas"),
        canvas([row], order=-1, name="RowCanvas", match=0),
        canvas([
            header_text("SELECT MISSION"),
            button("BackButton", "BACK", [call(ui, "LevelSelectionUIControl", "BackButtonPressed")],
                   anchor=(0, 1), pos=(30, -55), size=(180, 84), pivot=(0, 0.5), color=BUTTON_QUIET),
            cash_label(),
            route,
            carousel,
            button("PrevButton", "<", [], pos=(-470, 45), size=(90, 120), color=BUTTON_QUIET, font=48),
            button("NextButton", ">", [], pos=(470, 45), size=(90, 120), color=BUTTON_QUIET, font=48),
            dots,
            button("ControlsButton", "CONTROLS", [call(ui, "MenuSceneLink", "Open", "ControlSelection")],
                   pos=(-470, -170), size=(200, 80), color=BUTTON_QUIET, font=24),
            button("UnlockLevelButton", "UNLOCK", [call(ui, "LevelSelectionUIControl", "UnlockLevelButtonPressed"),
                                                   call("/PageLocks", "LevelLockControl", "RefreshLocks"),
                                                   call(ui, "LevelLockControl", "RefreshLocks")],
                   pos=(400, -170), size=(180, 80), color=BUTTON_BUY, font=26),
            obj("PriceTag", [rect(pos=(565, -170), size=(150, 50)), text("FREE", 26, color=GOLD, bold=True)]),
        ] + panels + [loading()]),
    ]}


# ---------------------------------------------------------------- Shops

def shop_header(ui, component, title, watch):
    return [
        header_text(title),
        button("PauseButton", "BACK", [call(ui, component, "BackButtonPressed")],
               anchor=(0, 1), pos=(30, -55), size=(180, 84), pivot=(0, 0.5), color=BUTTON_QUIET),
        cash_label(),
        button("UpperWatchVideoButton", "FREE CASH", [call(watch, "NetworkCheck", "InternetCheckButton")],
               anchor=(1, 1), pos=(-30, -140), size=(260, 84), pivot=(1, 0.5), color=BUTTON_BUY, font=26),
        button("PlayButton", "PLAY", [call(ui, component, "PlayButtonPressed")],
               anchor=(1, 0), pos=(-30, 70), size=(300, 96), pivot=(1, 0.5), font=40),
    ]


def browse_buttons(ui, component):
    return [
        button("Previous", "<", [call(ui, component, "PreviousButtonPressed")], pos=(-420, 40), size=(100, 140),
               color=BUTTON_QUIET, font=56),
        button("Next", ">", [call(ui, component, "NextButtonPressed")], pos=(420, 40), size=(100, 140),
               color=BUTTON_QUIET, font=56),
    ]


def offer(ui, component, buy_op):
    return [
        obj("Lock", [rect((0.5, 1), (-230, -135), (64, 64)), image([1, 1, 1, 1], "sprites/menus/lock.png", raycast=False)],
            active=False),
        obj("PriceTag", [rect((0.5, 0), (0, 175), (360, 50)), text("PRICE: 0 $", 32, color=GOLD, bold=True)],
            active=False),
        button("UnlockButton", "BUY", [call(ui, component, buy_op)], anchor=(0.5, 0), pos=(0, 95),
               size=(260, 90), color=BUTTON_BUY, font=36, active=False),
    ]


# name, the rig's look (tools/modelgen); the mission dresses the player in the same file.
CHARACTERS = [("AGENT FOX", "models/player.glb"),
              ("AGENT VIPER", "models/player_1.glb"),
              ("AGENT GHOST", "models/player_2.glb")]
CHARACTER_PRICES = [0, 1500, 4000]


def character_display(i, name, model):
    # Idling on the turntable: the shop shows the figure the player will play.
    return {"name": "Character%d" % i, "active": i == 0, "position": [0, 0, 0], "rotation": [0, 180, 0],
            "components": [{"type": "ShopTurntable", "fields": {"DegreesPerSecond": 35}},
                           {"type": "Animator", "fields": {"states": [{"name": "HumanoidIdle", "length": 3.0,
                                                                       "loop": True}],
                                                           "defaultState": "HumanoidIdle"}}],
            "children": [
                {"name": "Model", "components": [{"type": "SkinnedMeshRenderer", "fields": {
                    "shape": "Capsule", "model": model}}]},
                obj("NameCanvas", [{"type": "Canvas", "fields": {"referenceResolution": REFERENCE,
                                                                 "matchWidthOrHeight": 1, "sortingOrder": -1}},
                                   {"type": "RectTransform"}],
                    [obj("Name", [rect((0.5, 1), (0, -135), (600, 56)), text(name, 36, color=GOLD, bold=True)])]),
            ]}


def character_selection():
    ui = "/CharacterSelection"
    c = "/Canvas"
    panels = [
        panel("CharcterLockedInst", "CHARACTER LOCKED", "Buy this character first, or pick one you own.",
              [panel_button("OK", "OK", [call(ui, "CharachterSelectionUI", "OkButtonCharLockedInstPressed")])]),
        panel("NotEnoughCashInst", "NOT ENOUGH CASH", "Win missions or watch a video to earn more cash.",
              [panel_button("OK", "OK", [call(ui, "CharachterSelectionUI", "NotEnoughCashInstOkPressed")])]),
    ]
    return {"objects": [
        obj("CharacterSelection", [
            {"type": "CharachterSelectionUI", "fields": {
                "Next": c + "/Next", "Previous": c + "/Previous",
                "Charachters": ["/Characters/Character%d" % i for i in range(3)],
                "CharcterLockedInst": c + "/CharcterLockedInst", "Lock": c + "/Lock", "PriceTag": c + "/PriceTag",
                "UnlockButton": c + "/UnlockButton", "NotEnoughCashInst": c + "/NotEnoughCashInst",
                "PlayButton": c + "/PlayButton", "PauseButton": c + "/PauseButton",
                "UpperWatchVideoButton": c + "/UpperWatchVideoButton", "Loading": c + "/Loading"}},
            {"type": "PriceChange", "fields": {"Price": c + "/PriceTag", "CharacterPrices": CHARACTER_PRICES}},
            {"type": "NetworkCheck"},
        ]),
        camera([0, 1.36, -5.6], [5, 0, 0], [0.1, 0.13, 0.17, 1]),
        light(),
        fill_light(),
        {"name": "Stage", "components": [], "children": [
            shape("Floor", "Cylinder", [0.2, 0.24, 0.28, 1], (0, -0.05, 0), (2.2, 0.05, 2.2))]},
        {"name": "Characters", "components": [], "children": [
            character_display(i, *CHARACTERS[i]) for i in range(3)]},
        canvas(shop_header(ui, "CharachterSelectionUI", "CHARACTERS", ui) + browse_buttons(ui, "CharachterSelectionUI")
               + offer(ui, "CharachterSelectionUI", "BuyButtonPressed") + panels + [loading()]),
    ]}


WEAPONS = [
    # name, price, damage, accuracy, range, build
    ("SNIPER RIFLE", 0, 0.9, 0.95, 1.0, "sniper"),
    ("ASSAULT RIFLE", 2000, 0.6, 0.7, 0.65, "assault"),
    ("SHOTGUN", 3500, 1.0, 0.4, 0.25, "shotgun"),
    ("MACHINE GUN", 6000, 0.75, 0.5, 0.7, "mg"),
]


def weapon_display(i, build):
    metal, dark, wood = [0.32, 0.34, 0.37, 1], [0.12, 0.12, 0.13, 1], [0.45, 0.28, 0.15, 1]
    parts = {
        "sniper": [shape("Body", "Cube", dark, (0, 0, 0), (0.12, 0.16, 0.9)),
                   shape("Barrel", "Cylinder", metal, (0, 0.03, 0.95), (0.05, 0.55, 0.05), (90, 0, 0)),
                   shape("Scope", "Cylinder", dark, (0, 0.16, 0.15), (0.07, 0.28, 0.07), (90, 0, 0)),
                   shape("Stock", "Cube", wood, (0, -0.04, -0.65), (0.1, 0.22, 0.45)),
                   shape("Grip", "Cube", dark, (0, -0.16, -0.15), (0.08, 0.2, 0.1), (-15, 0, 0))],
        "assault": [shape("Body", "Cube", dark, (0, 0, 0), (0.13, 0.2, 0.75)),
                    shape("Barrel", "Cylinder", metal, (0, 0.03, 0.65), (0.05, 0.3, 0.05), (90, 0, 0)),
                    shape("Magazine", "Cube", metal, (0, -0.22, 0.15), (0.08, 0.3, 0.12), (12, 0, 0)),
                    shape("Stock", "Cube", dark, (0, -0.02, -0.55), (0.1, 0.18, 0.35)),
                    shape("Sight", "Cube", metal, (0, 0.14, 0.1), (0.05, 0.06, 0.2))],
        "shotgun": [shape("Body", "Cube", dark, (0, 0, -0.05), (0.13, 0.18, 0.5)),
                    shape("Barrel", "Cylinder", metal, (0, 0.05, 0.55), (0.07, 0.45, 0.07), (90, 0, 0)),
                    shape("Pump", "Cylinder", wood, (0, -0.05, 0.45), (0.08, 0.15, 0.08), (90, 0, 0)),
                    shape("Stock", "Cube", wood, (0, -0.05, -0.55), (0.11, 0.22, 0.45))],
        "mg": [shape("Body", "Cube", dark, (0, 0, 0), (0.18, 0.22, 0.85)),
               shape("Barrel", "Cylinder", metal, (0, 0.02, 0.8), (0.07, 0.45, 0.07), (90, 0, 0)),
               shape("Drum", "Cylinder", metal, (0, -0.2, 0.05), (0.25, 0.08, 0.25), (0, 0, 90)),
               shape("Bipod", "Cube", dark, (0, -0.25, 0.75), (0.3, 0.04, 0.04)),
               shape("Stock", "Cube", dark, (0, -0.02, -0.6), (0.12, 0.2, 0.35))],
    }[build]
    return {"name": "Weapon%d" % i, "active": False, "position": [0, 1.15, 0], "rotation": [0, 90, 0],
            "components": [{"type": "ShopTurntable", "fields": {"DegreesPerSecond": 30}}], "children": parts}


def stat_bar(name, caption, y):
    bar = "/Canvas/Stats/" + name
    return obj(name, [rect((0, 1), (0, y), (420, 30), pivot=(0, 0.5)),
                      {"type": "Slider", "fields": {"fillRect": bar + "/Fill", "minValue": 0, "maxValue": 1,
                                                    "value": 0, "interactable": False}}], [
        obj("Caption", [rect((0, 0.5), (-10, 0), (160, 30), pivot=(1, 0.5)), text(caption, 24, "MiddleRight", DIM)]),
        obj("Back", [stretch(), image([1, 1, 1, 0.12], raycast=False)]),
        obj("Fill", [stretch(), image([1, 0.8, 0.25, 0.95], raycast=False)]),
    ])


def weapon_selection():
    ui = "/WeaponSelection"
    c = "/Canvas"
    panels = [
        panel("WeaponLockedInst", "WEAPON LOCKED", "Buy this weapon first, or pick one you own.",
              [panel_button("OK", "OK", [call(ui, "WeaponSelectionUI", "OkButtonCharLockedInstPressed")])]),
        panel("NotEnoughCashInst", "NOT ENOUGH CASH", "Win missions or watch a video to earn more cash.",
              [panel_button("OK", "OK", [call(ui, "WeaponSelectionUI", "NotEnoughCashInstOkPressed")])]),
        panel("BuyConfirmInst", "BUY THIS WEAPON?", "The price is taken from your cash.",
              [panel_button("Buy", "BUY", [call(ui, "WeaponSelectionUI", "BuyButtonPressed")], x=-150, color=BUTTON_BUY),
               panel_button("Cancel", "CANCEL", [call(ui, "WeaponSelectionUI", "BuyConfirmInst_CanclePressed")], x=150,
                            color=BUTTON_QUIET)]),
        panel("WeaponBoughtInst", "WEAPON BOUGHT", "It is yours: press play to take it into your next mission.",
              [panel_button("OK", "OK", [call(ui, "WeaponSelectionUI", "WeaponBoughtInstOkPressed")])]),
    ]
    stats = obj("Stats", [rect((0, 0), (210, 150), (430, 140), pivot=(0, 0))], [
        stat_bar("Damage", "DAMAGE", -20), stat_bar("Accuracy", "ACCURACY", -70), stat_bar("Range", "RANGE", -120)])
    return {"objects": [
        obj("WeaponSelection", [
            {"type": "WeaponSelectionUI", "fields": {
                "Next": c + "/Next", "Previous": c + "/Previous",
                "Weapons": ["/LevelWeapons/Weapon%d" % i for i in range(len(WEAPONS))],
                "WeaponPrices": [w[1] for w in WEAPONS],
                "weapon_Stats": [{"Name": w[0], "Damage": w[2], "Accuracy": w[3], "Range": w[4]} for w in WEAPONS],
                "Lock": c + "/Lock", "PriceTag": c + "/PriceTag", "UnlockButton": c + "/UnlockButton",
                "WeaponLockedInst": c + "/WeaponLockedInst", "NotEnoughCashInst": c + "/NotEnoughCashInst",
                "BuyConfirmInst": c + "/BuyConfirmInst", "WeaponBoughtInst": c + "/WeaponBoughtInst",
                "PlayButton": c + "/PlayButton", "PauseButton": c + "/PauseButton",
                "UpperWatchVideoButton": c + "/UpperWatchVideoButton", "LevelWeapons": "/LevelWeapons",
                "Loading": c + "/Loading", "Damage": c + "/Stats/Damage", "Accuracy": c + "/Stats/Accuracy",
                "Range": c + "/Stats/Range", "Name": c + "/WeaponName", "Price": c + "/PriceTag"}},
            {"type": "NetworkCheck"},
        ]),
        camera([0, 1.25, -4.4], [3, 0, 0], [0.1, 0.12, 0.15, 1]),
        light(),
        {"name": "LevelWeapons", "components": [], "children": [
            weapon_display(i, WEAPONS[i][5]) for i in range(len(WEAPONS))]},
        canvas(shop_header(ui, "WeaponSelectionUI", "WEAPONS", ui) + browse_buttons(ui, "WeaponSelectionUI") + [
            obj("WeaponName", [rect((0.5, 1), (0, -135), (600, 56)), text("", 36, color=GOLD, bold=True)]),
            stats,
        ] + offer(ui, "WeaponSelectionUI", "BuyButtonInitialPressed") + panels + [loading()]),
    ]}


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets")
    scenes = {"Splash": splash(), "MainMenu": main_menu(), "ControlSelection": control_selection(),
              "LevelSelection": level_selection(), "CharacterSelection": character_selection(),
              "WeaponSelection": weapon_selection()}
    for name, scene in scenes.items():
        with open(os.path.join(assets, "scenes", name + ".json"), "w") as f:
            json.dump(scene, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
