#!/usr/bin/env python3
"""Writes the assault scenes into assets/scenes/:

  GamePlayNew  five assault levels in three places (a city, a desert
               highway, an airfield), each with its start cut-scene
  Tutorial     the controls, one at a time, on a training ground

Both share the HUD, the player rig and the dialogs, so they are built here;
edit this file and run it again:

  python3 tools/assault_scenes/make_assault_scenes.py [ASSET_DIR]
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "menu_scenes"))
from make_menu_scenes import (BUTTON, BUTTON_QUIET, DIM, GOLD, INK, PANEL, RED, SCRIM, button, call, canvas,  # noqa: E402
                              image, label, loading, obj, rect, stretch, text)

GC = "/GameController"
WEAPONS = [("Knife", dict(melee=True, damage=50, range=1.6, fireInterval=0.5, spread=0, recoil=0,
                          bulletsPerClip=0, bulletsLeft=0, spareBullets=0), "sounds/knife.wav", 0.3),
           ("Pistol", dict(damage=34, range=60, fireInterval=0.25, spread=0.8, recoil=1.2, zoomFieldOfView=45,
                           bulletsPerClip=12, bulletsLeft=12, spareBullets=60), "sounds/shot_pistol.wav", 0.25),
           ("Rifle", dict(damage=25, range=120, fireInterval=0.1, automatic=True, spread=1.5, recoil=0.7,
                          zoomFieldOfView=40, bulletsPerClip=30, bulletsLeft=30, spareBullets=120),
            "sounds/shot_rifle.wav", 0.6),
           ("Shotgun", dict(damage=14, range=30, fireInterval=0.8, pellets=8, spread=6, recoil=3,
                            bulletsPerClip=6, bulletsLeft=6, spareBullets=30), "sounds/shot_shotgun.wav", 0.55),
           ("Sniper", dict(damage=100, range=300, fireInterval=1.2, spread=0.1, recoil=4, zoomFieldOfView=15,
                           bulletsPerClip=5, bulletsLeft=5, spareBullets=25), "sounds/shot_sniper.wav", 0.8)]


# The textures the stealth levels use too (tools/texgen), tinted by a box's
# colour; the number is metres to a tile.
MATERIALS = {
    "concrete": {"texture": "textures/concrete.png", "textureScale": 4},
    "brick": {"texture": "textures/brick.png", "normalMap": "textures/brick_normal.png", "textureScale": 2},
    "metal": {"texture": "textures/metal.png", "textureScale": 3},
    "wood": {"texture": "textures/wood.png", "textureScale": 1.5},
    "fabric": {"texture": "textures/fabric.png", "textureScale": 1},
    "tiles": {"texture": "textures/tiles.png", "normalMap": "textures/tiles_normal.png", "textureScale": 1.5},
}


def box(name, color, position, scale, solid=True, shape="Cube", rotation=(0, 0, 0), active=True, mat=None):
    fields = {"shape": shape}
    fields.update(MATERIALS[mat] if mat else {})
    fields["color"] = color
    comps = [{"type": "MeshRenderer", "fields": fields}]
    if solid:
        comps.append({"type": "BoxCollider"})
    o = {"name": name, "position": list(position), "scale": list(scale), "rotation": list(rotation),
         "components": comps}
    if not active:
        o["active"] = False
    return o


def group(name, children, position=(0, 0, 0), active=True, components=None):
    o = {"name": name, "position": list(position), "components": components or [], "children": children}
    if not active:
        o["active"] = False
    return o


def clip(name, length, curves, events=(), wrap="Once"):
    return {"name": name, "length": length, "wrapMode": wrap, "curves": curves, "events": list(events)}


def curve(path, field, keys, component="Transform"):
    return {"path": path, "component": component, "field": field,
            "keys": [{"time": t, "value": v} for t, v in keys]}


def animation(clips, speed=1, auto=True):
    return {"type": "Animation", "fields": {"clips": clips, "clip": clips[0]["name"], "speed": speed,
                                            "playAutomatically": auto}}


def cut_camera(name, depth=1):
    return {"name": name, "components": [{"type": "Camera", "fields": {"depth": depth, "farClipPlane": 400,
                                                                       "nearClipPlane": 0.1}}]}


def guard(name, position, yaw=180):
    return {"template": "Guard", "name": name, "position": list(position), "rotation": [0, yaw, 0],
            "components": [{"type": "NpcDamage", "fields": {"onDie": [call(GC, "GameController", "EnemyKill")]}}]}


# ---------------------------------------------------------------- Places

def city():
    kids = [box("Ground", [0.55, 0.56, 0.58, 1], (0, -0.5, 0), (400, 1, 400), mat="concrete")]
    for i, (x, z, h, c) in enumerate([(-30, 20, 18, [0.55, 0.5, 0.45, 1]), (30, 25, 26, [0.45, 0.5, 0.58, 1]),
                                      (-35, 70, 12, [0.6, 0.45, 0.4, 1]), (35, 75, 20, [0.5, 0.55, 0.5, 1]),
                                      (-30, -30, 15, [0.5, 0.48, 0.46, 1]), (32, -25, 10, [0.58, 0.55, 0.5, 1])]):
        kids.append(box("Block%d" % (i + 1), [min(1, v * 1.5) for v in c[:3]] + [1], (x, h / 2, z), (20, h, 24),
                        mat="brick"))
    kids.append(box("Road", [0.26, 0.26, 0.28, 1], (0, 0.01, 20), (12, 0.02, 300), solid=False, mat="concrete"))
    return group("Environment01", kids)


def highway():
    kids = [box("Sand", [1, 0.86, 0.58, 1], (0, -0.5, 0), (500, 1, 500), mat="concrete"),
            box("Highway", [0.3, 0.3, 0.31, 1], (0, 0.01, 0), (14, 0.02, 480), solid=False, mat="concrete")]
    for i, (x, z, s) in enumerate([(-40, 30, 8), (45, -20, 12), (-60, -60, 10), (55, 80, 9)]):
        kids.append(box("Dune%d" % (i + 1), [0.72, 0.6, 0.38, 1], (x, 0, z), (s * 3, s, s * 2), shape="Sphere"))
    return group("Environment02", kids, active=False)


def airfield():
    kids = [box("Tarmac", [0.6, 0.62, 0.6, 1], (0, -0.5, 0), (400, 1, 400), mat="concrete"),
            box("Runway", [0.32, 0.32, 0.34, 1], (0, 0.01, 0), (30, 0.02, 360), solid=False, mat="concrete"),
            box("HangarRoof", [0.75, 0.78, 0.8, 1], (-60, 12, -20), (40, 2, 50), mat="metal"),
            box("HangarBack", [0.7, 0.73, 0.75, 1], (-80, 6, -20), (2, 12, 50), mat="metal"),
            box("Tower", [0.85, 0.85, 0.8, 1], (60, 10, -60), (6, 20, 6), mat="concrete")]
    return group("Environment03", kids, active=False)


# ---------------------------------------------------------------- Levels

LEVELS = [
    # name, spawn, spawn yaw, time, cash, wait, objective, cut-scene text
    dict(name="Bank Street", spawn=(0, 0.05, 0), yaw=0, time=240, cash=1500, wait=7,
         objective="Terrorists Hold The City Bank. Kill All Of Them Before Time Runs Out",
         cutscene="The Squad Drives In Towards The City Bank..."),
    dict(name="Market Square", spawn=(0, 0.05, 60), yaw=180, time=210, cash=1800, wait=7,
         objective="Clear The Market Square Of Every Gunman",
         cutscene="A Helicopter Drops The Gunmen Over The Market..."),
    dict(name="Desert Convoy", spawn=(0, 0.05, -20), yaw=0, time=200, cash=2200, wait=7,
         objective="The Convoy Reached The City. Take Down Its Guards",
         cutscene="The Convoy Races Along The Desert Highway..."),
    dict(name="Hangar Raid", spawn=(-40, 0.05, 10), yaw=-90, time=180, cash=2600, wait=5,
         objective="Storm The Hangar And Eliminate The Terrorists Inside",
         cutscene="The Hangar At The Airfield Is Under Their Control..."),
    dict(name="Hijacked Plane", spawn=(20, 0.05, 40), yaw=180, time=150, cash=3200, wait=3,
         objective="The Doors Are Open. Kill The Hijackers Before They Take Off",
         cutscene="Hijackers Have Taken The Plane On The Runway..."),
]


def level_geometry(n):
    if n == 1:
        kids = [box("Bank", [0.95, 0.92, 0.85, 1], (0, 6, 70), (24, 12, 14), mat="concrete"),
                box("BankSign", GOLD, (0, 10, 62.9), (10, 1.5, 0.2), solid=False),
                box("Barricade1", [0.7, 0.2, 0.15, 1], (-5, 0.6, 50), (4, 1.2, 1)),
                box("Barricade2", [0.7, 0.2, 0.15, 1], (6, 0.6, 45), (4, 1.2, 1))]
    elif n == 2:
        kids = [box("Stall%d" % i, c, (x, 1.2, z), (5, 2.4, 4), mat="fabric") for i, (x, z, c) in
                enumerate([(-12, 70, [0.8, 0.4, 0.2, 1]), (12, 75, [0.2, 0.5, 0.8, 1]),
                           (-10, 95, [0.7, 0.7, 0.2, 1]), (10, 100, [0.3, 0.7, 0.3, 1])])]
        kids.append(box("Fountain", [0.6, 0.65, 0.7, 1], (0, 0.8, 88), (6, 1.6, 6), shape="Cylinder"))
    elif n == 3:
        kids = [box("Checkpoint", [0.7, 0.7, 0.64, 1], (0, 2, 10), (8, 4, 6), mat="concrete"),
                box("Truck", [0.3, 0.35, 0.25, 1], (-6, 1.5, 20), (3, 3, 8)),
                box("SandBags", [0.8, 0.72, 0.52, 1], (5, 0.5, 16), (5, 1, 1.5), mat="fabric")]
    elif n == 4:
        kids = [box("Crates%d" % i, [0.9, 0.8, 0.65, 1], (x, 1, z), (2, 2, 2), mat="wood") for i, (x, z) in
                enumerate([(-55, -10), (-62, -25), (-50, -35), (-68, 0)])]
        kids.append(box("Jeep", [0.3, 0.4, 0.3, 1], (-45, 1, -5), (2.5, 2, 4.5)))
    else:
        kids = [box("Fuselage", [0.9, 0.9, 0.92, 1], (20, 4, 80), (6, 6, 40), shape="Cylinder",
                    rotation=(90, 0, 0)),
                box("WingLeft", [0.85, 0.85, 0.88, 1], (8, 3.5, 80), (18, 0.6, 7)),
                box("WingRight", [0.85, 0.85, 0.88, 1], (32, 3.5, 80), (18, 0.6, 7)),
                box("Stairs", [0.75, 0.75, 0.75, 1], (15.5, 1.5, 70), (2, 3, 5), mat="metal")]
    return group("Level%d" % n, kids, active=False)


def level_props(n):
    cones = [box("Cone%d" % i, [1, 0.45, 0.1, 1], (x, 0.4, z), (0.5, 0.8, 0.5), solid=False, shape="Cylinder")
             for i, (x, z) in enumerate([(-3, 30 + n * 5), (3, 34 + n * 5)])]
    return group("Props%d" % n, cones, active=False)


ENEMY_SPOTS = {1: [(-4, 0, 58), (5, 0, 60), (0, 0, 66)],
               2: [(-10, 0, 80), (9, 0, 84), (0, 0, 96), (-4, 0, 104)],
               3: [(-4, 0, 14), (6, 0, 12), (0, 0, 22)],
               4: [(-58, 0, -18), (-65, 0, -30), (-52, 0, -40)],
               5: [(17, 0, 68), (23, 0, 66), (20, 0, 90), (14, 0, 84)]}


def level_enemies(n):
    spots = ENEMY_SPOTS[n]
    return group("Enemies%d" % n, [guard("Terrorist%d" % (i + 1), p) for i, p in enumerate(spots)], active=False,
                 components=[{"type": "ShootingTargets", "fields": {"TotalTargets": len(spots)}}])


def start_animation(n, wait):
    """The level's cut-scene: a camera that flies over the place, plus what the scene stages."""
    spawn = LEVELS[n - 1]["spawn"]
    x, _, z = spawn
    kids = [cut_camera("CutCamera")]
    curves = [curve("CutCamera", "localPosition.x", [(0, x - 25), (wait, x - 6)]),
              curve("CutCamera", "localPosition.y", [(0, 22), (wait, 6)]),
              curve("CutCamera", "localPosition.z", [(0, z - 30), (wait, z + 8)]),
              curve("CutCamera", "localEulerAngles.x", [(0, 30), (wait, 12)]),
              curve("CutCamera", "localEulerAngles.y", [(0, 30), (wait, 10)])]
    events = []
    comps = []
    if n in (1, 2, 3):
        # A ride: the vehicle's camera tells the story; this one only opens it.
        kids = []
        curves = []
    if n == 2:
        comps.append({"type": "AnimmationEventHandler", "fields": {"My_events": [
            [call(GC, "GameController", "HelicopterRoutine")], [call(GC, "GameController", "VoiceLineRoutine")]]}})
        events = [{"time": 0.1, "op": "Call_Animation_Event"}, {"time": 0.2, "op": "Call_Animation_Event"}]
        curves = [curve("", "localPosition.y", [(0, 0), (0.2, 0)])]
    if n in (3, 4):
        comps.append({"type": "AnimmationEventHandler", "fields": {"My_events": [
            [call(GC, "GameController", "VoiceLineRoutine")]]}})
        events = [{"time": 0.1, "op": "Call_Animation_Event"}]
    if n == 5:
        # The closed doors while the hijackers board; the open ones replace them at the end.
        kids += [box("ClosedDoorFront", [0.75, 0.75, 0.8, 1], (23.05, 4, 70), (0.2, 3, 2)),
                 box("ClosedDoorBack", [0.75, 0.75, 0.8, 1], (23.05, 4, 90), (0.2, 3, 2))]
        curves = [curve("CutCamera", "localPosition.x", [(0, 60), (7, 40), (12, 30)]),
                  curve("CutCamera", "localPosition.y", [(0, 8), (12, 5)]),
                  curve("CutCamera", "localPosition.z", [(0, 40), (7, 70), (12, 80)]),
                  curve("CutCamera", "localEulerAngles.y", [(0, -40), (7, -70), (12, -90)])]
        wait = 12
    if curves or events:
        comps.insert(0, animation([clip("Intro", max(wait, 0.2), curves, events)]))
    return group("StartAnimation%d" % n, kids, active=False, components=comps)


def vehicle(n):
    """Rides towards the target; its last event hands the player over (ReachEnd)."""
    x, _, z = LEVELS[n - 1]["spawn"]
    start, end, ride = z - 70, z - 6, 5.5
    wheels = [box("Wheel%d" % i, [0.08, 0.08, 0.08, 1], (wx, 0.45, wz), (0.9, 0.3, 0.9), solid=False,
                  shape="Cylinder", rotation=(0, 0, 90)) for i, (wx, wz) in
              enumerate([(-1.1, 1.5), (1.1, 1.5), (-1.1, -1.5), (1.1, -1.5)])]
    for w in wheels:
        w["components"].append({"type": "TireRotation", "fields": {"x": 12}})
    body = group("Body", [box("Hull", [0.15, 0.2, 0.3, 1] if n != 3 else [0.45, 0.4, 0.3, 1], (0, 1.1, 0),
                              (2.2, 1.4, 4.6), solid=False),
                          box("Cabin", [0.1, 0.12, 0.15, 1], (0, 2.1, -0.4), (2, 0.8, 2.4), solid=False),
                          {"name": "RideCamera", "position": [3.5, 3, -7], "rotation": [12, -20, 0],
                           "components": [{"type": "Camera", "fields": {"depth": 2, "farClipPlane": 400,
                                                                         "nearClipPlane": 0.1}}]}] + wheels)
    stand = {"name": "Stand", "position": [2.5, 0.05, 0]}
    events = [{"time": 0.0, "op": "Call_Animation_Event"}, {"time": ride - 0.6, "op": "Call_Animation_Event"},
              {"time": ride, "op": "Call_Animation_Event"}]
    return group("Vehicle%d" % n, [body, stand], position=(x, 0, start), active=False, components=[
        animation([clip("Drive", ride, [curve("", "localPosition.z", [(0, start), (ride, end)])], events)]),
        {"type": "AnimmationEventHandler", "fields": {"My_events": [
            [call(GC, "GameController", "TireRotate")], [call(GC, "GameController", "OnEnemies")],
            [call(GC, "GameController", "ReachEnd")]]}}])


def helicopter():
    blades = box("Rotor", [0.1, 0.1, 0.1, 1], (0, 1.6, 0), (9, 0.08, 0.5), solid=False)
    body = [box("Cockpit", [0.25, 0.3, 0.2, 1], (0, 0, 0), (3, 2.4, 5), solid=False, shape="Sphere"),
            box("Tail", [0.25, 0.3, 0.2, 1], (0, 0.4, -5), (0.6, 0.6, 6), solid=False), blades]
    return group("Helicopter", body, position=(0, 18, 90), components=[
        animation([clip("FlyAway", 20, [curve("", "localPosition.y", [(0, 18), (20, 60)]),
                                        curve("", "localPosition.z", [(0, 90), (20, 260)])])], speed=0)])


# ---------------------------------------------------------------- Player

def player_rig():
    weapons = []
    for i, (name, stats, sound, length) in enumerate(WEAPONS):
        fields = {"aimCamera": "../..", "shooter": "/FPSPlayerMain/FPSPlayer", "muzzleFlash": "./MuzzleFlash",
                  "weaponName": name, "fireSound": sound, "reloadSound": "sounds/reload.wav", "owned": i < 3}
        fields.update(stats)
        weapons.append({"name": name, "active": False, "position": [0.25, -0.25, 0.5], "components": [
            {"type": "Weapon", "fields": fields}, {"type": "AudioSource", "fields": {"playOnAwake": False}}],
            "children": [box("Body", [0.18, 0.18, 0.18, 1], (0, 0, 0), (0.07, 0.1, length), solid=False),
                         {"name": "MuzzleFlash", "active": False, "position": [0, 0.02, length / 2 + 0.05],
                          "scale": [0.12, 0.12, 0.2], "components": [{"type": "MeshRenderer", "fields": {
                              "shape": "Sphere", "color": [1, 0.85, 0.35, 1], "emissive": True}}]}]})
    holder = {"name": "WeaponHolder", "components": [{"type": "WeaponHolder", "fields": {
        "weaponOrder": ["./" + w[0] for w in WEAPONS]}}], "children": weapons}
    body = {"name": "FPSPlayer", "tag": "Player", "position": [0, 0.05, 0], "components": [
        {"type": "CharacterController", "fields": {"height": 1.8, "radius": 0.4, "center": [0, 0.9, 0]}},
        {"type": "Rigidbody", "fields": {"isKinematic": False, "useGravity": False}},
        {"type": "MouseLook"}, {"type": "PlayerMovement", "fields": {"speed": 4}},
        {"type": "FirstPersonPlayer", "fields": {"hitPoints": 100, "maximumHitPoints": 100, "reachDistance": 2.5,
                                                 "viewCamera": "/FPSPlayerMain/MainCamera",
                                                 "cameraControl": "/FPSPlayerMain/MainCamera"}}],
        # The body the third-person view shows, posed by the player's movement.
        "children": [{"name": "Model", "components": [
            {"type": "Animator", "fields": {"defaultState": "HumanoidIdle", "states": [
                {"name": "HumanoidIdle", "length": 3.0, "loop": True},
                {"name": "HumanoidWalk", "length": 1.1, "loop": True},
                {"name": "HumanoidRun", "length": 0.7, "loop": True},
                {"name": "SneakWalk", "length": 1.5, "loop": True}]}},
            {"type": "SkinnedMeshRenderer", "fields": {"shape": "Capsule", "model": "models/player.glb"}}]}]}
    cam = {"name": "MainCamera", "tag": "MainCamera", "position": [0, 1.7, 0], "components": [
        {"type": "Camera", "fields": {"farClipPlane": 500, "nearClipPlane": 0.1}}, {"type": "AudioListener"},
        {"type": "CameraControl", "fields": {"target": "/FPSPlayerMain/FPSPlayer", "look": "/FPSPlayerMain/FPSPlayer",
                                             "firstPersonOffset": [0, 1.65, 0], "thirdPersonOffset": [0.6, 1.45, -2.5]}}],
        "children": [holder]}
    return {"name": "FPSPlayerMain", "components": [], "children": [body, cam]}


def player_look():
    """The body the mission shows of the player in the character bought, drawn only in third person (over
    the shoulder, so the sights stay clear of it); the gun in hand only in first person."""
    return obj("PlayerLook", [{"type": "PlayerLook", "fields": {
        "Body": "/FPSPlayerMain/FPSPlayer/Model", "View": "/FPSPlayerMain/MainCamera",
        "FirstPersonView": "/FPSPlayerMain/MainCamera/WeaponHolder",
        "Looks": [{"Model": "models/player.glb"}, {"Model": "models/player_1.glb"}, {"Model": "models/player_2.glb"}]}}])


# ---------------------------------------------------------------- HUD

# Where the on-screen controls live. In the missions they stand on a layer
# that is shown only while the player uses a touch screen (a desktop player
# has the keys and the mouse, and the widgets would hide the view); the
# tutorial teaches them, so there they are always there.
MISSION_TOUCH = "/Canvas/FPSCanvasPanel/Touch/"
TUTORIAL_TOUCH = "/Canvas/FPSCanvasPanel/"


def touch_prefix(tutorial):
    return TUTORIAL_TOUCH if tutorial else MISSION_TOUCH


def touch(name, caption, pos, prefix, kind="Button", inp="", guide=None, size=(110, 110), anchor=(1, 0)):
    """An on-screen control of the kit: it works the same input as the keys and reports through its guide."""
    path = prefix + name
    comps = [rect(anchor, pos, size), image([0.1, 0.12, 0.14, 0.55]), {"type": "ButtonGuide", "fields": {"Type": guide}}]
    if kind == "Button":
        comps += [{"type": "TouchButton", "fields": {"button": inp}},
                  {"type": "EventTrigger", "fields": {"onPointerDown": [call(path, "TouchButton", "Press", True)],
                                                      "onPointerUp": [call(path, "TouchButton", "Press", False)]}}]
    elif kind == "Joystick":
        comps.append({"type": "TouchJoystick", "fields": {"radius": size[0] / 2}})
    else:
        comps.append({"type": "TouchLookPad"})
    # The tutorial's highlight: a ring that pulses while its step is current.
    ring = obj("Highlight", [stretch(-10), image([1, 0.8, 0.2, 0.5], raycast=False),
                             {"type": "Button", "fields": {"interactable": False}},
                             animation([clip("Pulse", 0.8, [curve("", "localScale.x", [(0, 1), (0.4, 1.15), (0.8, 1)]),
                                                            curve("", "localScale.y", [(0, 1), (0.4, 1.15), (0.8, 1)])],
                                             wrap="Loop")])], active=False)
    ring["components"][3]["enabled"] = False
    kids = [ring] + ([label(caption, 18)] if caption else [])
    return obj(name, comps, kids)


def dialog(name, title, title_color, body_name, body, buttons):
    box_ = obj("Box", [rect(size=(760, 420)), image(PANEL)], [
        obj("Title", [rect((0.5, 1), (0, -55), (700, 70)), text(title, 44, color=title_color, bold=True)]),
        obj(body_name, [rect((0.5, 0.5), (0, 30), (680, 160)), text(body, 28, color=INK)]),
    ] + buttons)
    return obj(name, [stretch(), image(SCRIM)], [box_], active=False)


def dialog_button(name, caption, op, x, color=BUTTON):
    return button(name, caption, [call(GC, "GameController", op)], anchor=(0.5, 0), pos=(x, 70), size=(220, 84),
                  color=color, font=26)


KEYS = ("WASD or arrows move \u00b7 mouse looks \u00b7 left button fires \u00b7 right button aims \u00b7 R reloads\n"
        "G throws a grenade \u00b7 C crouches \u00b7 space jumps \u00b7 shift sprints \u00b7 E works a device \u00b7 Esc pauses")


def keys_help():
    """The keys, under a panel, for a player with keys and the mouse (a touch screen hides them)."""
    return obj("KeysHint", [rect((0.5, 0), (0, 70), (1100, 70)), text(KEYS, 22, color=DIM)])


def keys_help_gate():
    return [{"type": "TouchLayer", "fields": {"layer": "./KeysHint", "onTouch": False}}]


def hud(tutorial):
    prefix = touch_prefix(tutorial)
    controls = [
        touch("FPSFire", "FIRE", (-110, 200), prefix, inp="Fire1", guide="Fire", size=(150, 150)),
        touch("FPSReload", "RELOAD", (-270, 120), prefix, inp="Reload", guide="reload"),
        touch("FPSZoom", "ZOOM", (-110, 400), prefix, inp="Aim", guide="Zome"),
        touch("FPSJump", "JUMP", (-270, 280), prefix, inp="Jump", guide="Jump"),
        touch("FPSCrouch", "CROUCH", (-430, 120), prefix, inp="Crouch", guide="Crouch"),
        touch("FPSSprint", "RUN", (-430, 280), prefix, inp="Sprint", guide="Run"),
        touch("FPSAction", "USE", (-270, 440), prefix, inp="Use", guide="Function"),
        touch("FPSJoyStick", "MOVE", (200, 200), prefix, kind="Joystick", guide="walk", size=(220, 220), anchor=(0, 0)),
        touch("FPSLook", None, (0, 0), prefix, kind="LookPad", guide="Look", size=(360, 260),
              anchor=(0.5, 0.55)),
    ]
    controls[-1]["components"][1]["fields"]["color"] = [1, 1, 1, 0.01]
    if tutorial:
        controls.append(touch("FPSDog", "DOG", (-430, 440), prefix, inp="Dog", guide="Dog"))
    panels = [
        obj("BulletPanel", [rect((1, 1), (-40, -110), (240, 60), pivot=(1, 1)), image([0, 0, 0, 0.4])],
            [obj("Ammo", [stretch(6), text("", 28, "MiddleRight", INK, True), {"type": "AmmoReadout", "fields": {
                "holder": "/FPSPlayerMain/MainCamera/WeaponHolder", "BulletText": "./", "GrenadeText": "../Grenades"}}]),
             obj("Grenades", [rect((0, 0.5), (40, 0), (70, 40)), text("", 24, color=[0.75, 0.85, 0.55, 1], bold=True)])]),
        obj("HealthPanel", [rect((0, 1), (40, -40), (300, 60), pivot=(0, 1)), image([0, 0, 0, 0.4])],
            [obj("Health", [stretch(6), text("", 28, "MiddleLeft", [0.5, 1, 0.5, 1], True),
                            {"type": "HealthReadout", "fields": {"player": "/FPSPlayerMain/FPSPlayer",
                                                                 "HealthText": "./"}}])]),
        obj("TargetPanel", [rect((0.5, 1), (160, -40), (200, 60), pivot=(0.5, 1)), image([0, 0, 0, 0.4])],
            [obj("TargetText", [stretch(6), text("0/0", 30, bold=True)])]),
        obj("BreathPanel", [rect((0.5, 1), (0, -110), (260, 40)), image([0.2, 0.5, 0.9, 0.6])], active=False),
        obj("TimePanel", [rect((0.5, 1), (-100, -40), (200, 60), pivot=(0.5, 1)), image([0, 0, 0, 0.4])],
            [obj("TimeText", [stretch(6), text("00:00", 32, color=GOLD, bold=True)])]),
        obj("CashPanel", [rect((1, 1), (-40, -40), (240, 60), pivot=(1, 1)), image([0, 0, 0, 0.4])],
            [obj("Cash", [stretch(6), text("CASH: 0 $", 26, color=GOLD, bold=True), {"type": "MenuCashLabel"}])]),
        button("FPSPauseButton", "II", [call(GC, "GameController", "PauseButtonPressed")], anchor=(0, 1),
               pos=(390, -85), size=(90, 90), color=BUTTON_QUIET, font=34),
        button("PauseButton", "II", [call(GC, "GameController", "PauseButtonPressed")], anchor=(0, 1),
               pos=(500, -80), size=(90, 90), color=BUTTON_QUIET, font=34, active=False),
        # Nothing gives the attack button a purpose yet: it is kept, hidden.
        button("DattackButton", "ATTACK", [call(GC, "GameController", "DAttackButton", True)], anchor=(1, 0),
               pos=(-590, 120), size=(120, 100), color=BUTTON_QUIET, font=20, active=False),
        obj("CrossHair", [rect(size=(32, 32)), image([1, 1, 1, 0.9], "sprites/menus/crosshair.png", raycast=False)]),
    ]
    objective = obj("FPSObjectivePanel", [stretch(), image(SCRIM)] + keys_help_gate(), [
        keys_help(),
        obj("Box", [rect(size=(760, 380)), image(PANEL)], [
            obj("Title", [rect((0.5, 1), (0, -50), (700, 60)), text("OBJECTIVE", 40, color=GOLD, bold=True)]),
            obj("FPSCurrentObjText", [rect((0.5, 0.5), (0, 30), (680, 160)), text("", 30)]),
            button("OkButton", "OK", [call(GC, "GameController", "OkButton")], anchor=(0.5, 0), pos=(0, 70),
                   size=(240, 84)),
        ])], active=False)
    pause = obj("FPSPauseScreen", [stretch(), image(SCRIM)] + keys_help_gate(), [
        keys_help(),
        obj("Box", [rect(size=(760, 440)), image(PANEL)], [
            obj("Title", [rect((0.5, 1), (0, -50), (700, 60)), text("PAUSED", 44, color=GOLD, bold=True)]),
            obj("PausePanelObjectiveText", [rect((0.5, 0.5), (0, 50), (680, 120)), text("", 28, color=DIM)]),
            dialog_button("ResumeButton", "RESUME", "ResumeButtonPressed", -240),
            dialog_button("RestartButton", "RESTART", "PauseRestartButton", 0, BUTTON_QUIET),
            dialog_button("HomeButton", "HOME", "PauseHomeButton", 240, BUTTON_QUIET),
        ])], active=False)
    complete = dialog("LevelCompleteDialog", "MISSION COMPLETE", GOLD, "Body",
                      "Every Terrorist Is Down. The Citizens And The Cash Are Safe.", [
                          dialog_button("NextButton", "NEXT", "NextLevelButton", -240),
                          dialog_button("RestartButton", "REPLAY", "LevelSuccessRestart", 0, BUTTON_QUIET),
                          dialog_button("HomeButton", "HOME", "LevelSuccessHome", 240, BUTTON_QUIET)])
    fail = dialog("LevelFailDialog", "MISSION FAILED", RED, "LevelFailReasonText", "", [
        dialog_button("RestartButton", "RETRY", "LevelFailRestart", -130),
        dialog_button("HomeButton", "HOME", "LevelFailHome", 130, BUTTON_QUIET)])
    border = obj("CutSceneBorder", [stretch(), image([0, 0, 0, 0], raycast=False)], [
        obj("Top", [rect((0.5, 1), (0, -45), (4000, 90)), image([0, 0, 0, 1], raycast=False)]),
        obj("Bottom", [rect((0.5, 0), (0, 45), (4000, 90)), image([0, 0, 0, 1], raycast=False)]),
        obj("CutSceneText", [rect((0.5, 0), (0, 45), (1100, 80)), text("", 30, color=INK, bold=True)]),
    ], active=False)
    skip = button("AnimationSkipButton", "SKIP", [call(GC, "GameController", "AnimationSkipButtonPressed")],
                  anchor=(1, 1), pos=(-130, -150), size=(200, 84), color=BUTTON_QUIET, font=28)
    if tutorial:
        fps = obj("FPSCanvasPanel", [stretch()], controls + panels)
    else:
        fps = obj("FPSCanvasPanel", [stretch(), {"type": "TouchLayer", "fields": {"layer": "./Touch"}}],
                  [obj("Touch", [stretch()], controls)] + panels)
    fader = obj("FadeImage", [stretch(), image([0, 0, 0, 0], raycast=False),
                              {"type": "ScreenFader", "fields": {"fadeTime": 0.5, "image": "./"}}])
    extra = []
    if tutorial:
        extra.append(obj("HelpPanal", [rect((0.5, 1), (0, -190), (820, 110)), image([0.05, 0.2, 0.15, 0.85])],
                         [obj("HelpText", [stretch(10), text("", 30, color=INK, bold=True)])], active=False))
    return canvas([fps, border, skip] + extra + [objective, pause, complete, fail, loading(), fader], order=1)


def controller_fields(levels, test_level, containers, vehicles, tutorial, extra=None):
    f = {"TestLevelId": test_level, "TestGunId": 1,
         "PlayerPositions": [("/Spawns/Spawn%d" % (i + 1)) if lv else None for i, lv in enumerate(levels)],
         "PlayerVehicles": vehicles,
         "TargetTime": [lv["time"] if lv else 0 for lv in levels],
         "LevelAwardCash": [lv["cash"] if lv else 0 for lv in levels],
         "ObjectiveTextStrings": [lv["objective"] if lv else "" for lv in levels],
         "CutsceneTextStrings": [lv["cutscene"] if lv else "" for lv in levels],
         "AnimationsWaits": [lv["wait"] if lv else 0 for lv in levels],
         "Levels": containers[0], "LevelProps": containers[1], "LevelEnemies": containers[2],
         "LevelStartAnimations": containers[3],
         "FPSPlayer": "/FPSPlayerMain/FPSPlayer", "FPSPlayerWeapon": "/FPSPlayerMain/MainCamera/WeaponHolder",
         "FPSCamera": "/FPSPlayerMain/MainCamera", "Fade": "/Canvas/FadeImage",
         "FPSCanvasPanel": "/Canvas/FPSCanvasPanel", "FPSObjectivePanel": "/Canvas/FPSObjectivePanel",
         "FPSPauseScreen": "/Canvas/FPSPauseScreen", "LevelCompleteDialog": "/Canvas/LevelCompleteDialog",
         "LevelFailDialog": "/Canvas/LevelFailDialog", "CutSceneBorder": "/Canvas/CutSceneBorder",
         "AnimationSkipButton": "/Canvas/AnimationSkipButton", "CrossHair": "/Canvas/FPSCanvasPanel/CrossHair",
         "TargetText": "/Canvas/FPSCanvasPanel/TargetPanel/TargetText",
         "TimeText": "/Canvas/FPSCanvasPanel/TimePanel/TimeText",
         "CutSceneText": "/Canvas/CutSceneBorder/CutSceneText",
         "FPSCurrentObjText": "/Canvas/FPSObjectivePanel/Box/FPSCurrentObjText",
         "PausePanelObjectiveText": "/Canvas/FPSPauseScreen/Box/PausePanelObjectiveText",
         "LevelFailReasonText": "/Canvas/LevelFailDialog/Box/LevelFailReasonText",
         "TakePositionClip": "sounds/radio_take_position.wav",
         "GetInHelicopterClip": "sounds/radio_get_in.wav"}
    for name in ["PauseButton", "FPSPauseButton", "TimePanel", "CashPanel", "DattackButton", "BulletPanel",
                 "HealthPanel", "TargetPanel", "BreathPanel"]:
        f[name] = "/Canvas/FPSCanvasPanel/" + name
    for name in ["FPSFire", "FPSCrouch", "FPSAction", "FPSSprint", "FPSJoyStick", "FPSJump", "FPSReload", "FPSZoom"]:
        f[name] = touch_prefix(tutorial) + name
    f.update(extra or {})
    return f


def sun():
    return {"name": "Sun", "rotation": [50, -30, 0], "components": [
        {"type": "Light", "fields": {"type": "Directional", "color": [1, 0.96, 0.9], "intensity": 1.1}}]}


def gameplay_new():
    spawns = group("Spawns", [{"name": "Spawn%d" % (i + 1), "position": list(lv["spawn"]),
                               "rotation": [0, lv["yaw"], 0]} for i, lv in enumerate(LEVELS)])
    n = len(LEVELS)
    vehicles = group("PlayerVehicles", [vehicle(i) for i in (1, 2, 3)])
    fields = controller_fields(
        LEVELS, 1, ["/Levels", "/LevelProps", "/LevelEnemies", "/LevelStartAnimations"],
        ["/PlayerVehicles/Vehicle1", "/PlayerVehicles/Vehicle2", "/PlayerVehicles/Vehicle3", None, None], False,
        {"Environment01": "/Environment01", "Environment02": "/Environment02", "Environment03": "/Environment03",
         "Helicopter": "/Helicopter", "PlaneDoor01": "/PlaneDoors/PlaneDoor01",
         "PlaneDoor02": "/PlaneDoors/PlaneDoor02",
         "PlayerVehicleAnimationCamera": "/PlayerVehicles/Vehicle1/Body/RideCamera"})
    doors = group("PlaneDoors", [box("PlaneDoor01", [0.3, 0.3, 0.32, 1], (24.2, 2.5, 70), (0.2, 3, 2),
                                     rotation=(0, 70, 0), active=False),
                                 box("PlaneDoor02", [0.3, 0.3, 0.32, 1], (24.2, 2.5, 90), (0.2, 3, 2),
                                     rotation=(0, 70, 0), active=False)])
    return {"objects": [
        obj("GameController", [{"type": "PlayerPrf"}, {"type": "GameController", "fields": fields},
                               {"type": "AudioSource", "fields": {"playOnAwake": False}}]),
        sun(), city(), highway(), airfield(),
        group("Levels", [level_geometry(i + 1) for i in range(n)]),
        group("LevelProps", [level_props(i + 1) for i in range(n)]),
        group("LevelEnemies", [level_enemies(i + 1) for i in range(n)]),
        group("LevelStartAnimations", [start_animation(i + 1, lv["wait"]) for i, lv in enumerate(LEVELS)]),
        vehicles, spawns, doors, helicopter(), player_rig(), player_look(), hud(False),
    ]}


# ---------------------------------------------------------------- Tutorial

TUTORIAL_STEPS = [("Walk", "FPSJoyStick", "Hold The MOVE Pad To Walk Forward"),
                  ("Look", "FPSLook", "Drag Across The Screen To Look Around"),
                  ("Fire", "FPSFire", "Press FIRE To Shoot"),
                  ("Reload", "FPSReload", "Press RELOAD To Fill Your Clip"),
                  ("Zoom", "FPSZoom", "Hold ZOOM To Aim Down The Sights"),
                  ("Run", "FPSSprint", "Hold RUN To Sprint"),
                  ("Jump", "FPSJump", "Press JUMP To Leap Over Obstacles"),
                  ("Crouch", "FPSCrouch", "Press CROUCH To Stay Low"),
                  ("Dog", "FPSDog", "An Enemy Is Coming! Press DOG To Send Your Dog"),
                  ("Function", "FPSAction", "Stand At The Panel And Press USE To Work The Device")]


def tutorial():
    levels = [None] * 19 + [dict(spawn=(0, 0.05, 0), yaw=0, time=600, cash=500, wait=2,
                                 objective="Learn The Controls, Then Take Down The Intruder",
                                 cutscene="Training Ground: Learn Every Control")]
    def padded(name, real):
        return group(name, [group("Unused%d" % (i + 1), [], active=False) for i in range(19)] + [real])
    ground = group("TrainingGround", [
        box("Ground", [0.35, 0.42, 0.3, 1], (0, -0.5, 0), (120, 1, 120)),
        box("Hurdle", [0.6, 0.45, 0.25, 1], (0, 0.4, 12), (4, 0.8, 0.4)),
        box("Wall", [0.5, 0.5, 0.5, 1], (0, 2, 40), (30, 4, 1)),
        box("DevicePanel", [0.2, 0.5, 0.8, 1], (12, 1.2, 20), (1.5, 2.4, 0.3)),
        box("Kennel", [0.55, 0.35, 0.2, 1], (-12, 0.8, 18), (2, 1.6, 2))], active=False)
    enemy = guard("Intruder", (0, 0, 32))
    enemy["active"] = False
    enemies = group("TrainingEnemies", [enemy], active=False,
                    components=[{"type": "ShootingTargets", "fields": {"TotalTargets": 1}}])
    intro = group("TrainingIntro", [cut_camera("CutCamera")], active=False, components=[animation([clip(
        "Intro", 2, [curve("CutCamera", "localPosition.y", [(0, 14), (2, 3)]),
                     curve("CutCamera", "localPosition.z", [(0, -20), (2, -4)]),
                     curve("CutCamera", "localEulerAngles.x", [(0, 30), (2, 8)])])])])
    steps = [{"Name": name, "Button": "/Canvas/FPSCanvasPanel/" + control, "Switch": True, "IsImageAnim": True,
              "Text": hint} for name, control, hint in TUTORIAL_STEPS]
    help_fields = {"ButtonsList": steps, "CurrentHelp": "walk", "HelpPanal": "/Canvas/HelpPanal",
                   "HelpText": "/Canvas/HelpPanal/HelpText", "Player": "/FPSPlayerMain/FPSPlayer",
                   "Enemy": "/LevelEnemies/TrainingEnemies/Intruder", "FPP": "/Marks/DevicePoint",
                   "FDP": "/Marks/DogPoint"}
    fields = controller_fields(levels, 20, ["/Levels", "/LevelProps", "/LevelEnemies", "/LevelStartAnimations"],
                               [None] * 20, True)
    fields["PlayerPositions"] = [None] * 19 + ["/Spawns/Spawn20"]
    return {"objects": [
        obj("MainScript", [{"type": "PlayerPrf"}, {"type": "HelpScript", "fields": help_fields}]),
        obj("GameController", [{"type": "GameController", "fields": fields},
                               {"type": "AudioSource", "fields": {"playOnAwake": False}}]),
        sun(),
        padded("Levels", ground), padded("LevelProps", group("TrainingProps", [], active=False)),
        padded("LevelEnemies", enemies), padded("LevelStartAnimations", intro),
        group("Spawns", [{"name": "Spawn20", "position": [0, 0.05, 0]}]),
        group("Marks", [{"name": "DogPoint", "position": [-8, 0.05, 16]},
                        {"name": "DevicePoint", "position": [10, 0.05, 18]}]),
        player_rig(), player_look(), hud(True),
    ]}


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets")
    for name, scene in {"GamePlayNew": gameplay_new(), "Tutorial": tutorial()}.items():
        with open(os.path.join(assets, "scenes", name + ".json"), "w") as f:
            json.dump(scene, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
