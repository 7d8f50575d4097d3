#!/usr/bin/env python3
"""Builds the "GamePlay" scene from the level sources in assets/levels/.

  base.json        everything the ten levels share: the player, the HUD, the
                   controller (its level records are filled in here)
  levelNN.json     one level: its floor plan, what stands in it, its record

Edit a level source and run this again; CI checks that the committed scene
is what this writes:

  python3 tools/levels/build_levels.py [ASSET_DIR]

The level format is described in docs/levels.md. Every object built from a
source carries a "source" key naming the file and the entry it came from,
so a problem the scene loader finds points back to the level source.
"""
import copy
import json
import math
import os
import re
import sys

LEVELS = 10
HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
MS = "/MainScript"


class LevelError(Exception):
    pass


# Materials the plan's solid cells are drawn with unless the level's theme
# says otherwise.
MATERIALS = {
    "concrete": {"texture": "textures/concrete.png", "textureScale": 3, "color": [0.7, 0.7, 0.68, 1]},
    "brick": {"texture": "textures/brick.png", "normalMap": "textures/brick_normal.png", "textureScale": 2,
              "color": [0.9, 0.88, 0.86, 1]},
    "metal": {"texture": "textures/metal.png", "textureScale": 2, "color": [0.8, 0.82, 0.85, 1]},
    "wood": {"texture": "textures/wood.png", "textureScale": 1, "color": [1, 0.95, 0.9, 1]},
    "tiles": {"texture": "textures/tiles.png", "textureScale": 2, "color": [0.92, 0.92, 0.9, 1]},
    "fabric": {"texture": "textures/fabric.png", "textureScale": 1, "color": [0.6, 0.6, 0.65, 1]},
}

# What a plan character builds. "merge" cells of one kind side by side become
# one box; the others stand one to a cell. Heights in metres; "size" is the
# footprint of a single-cell prop as a share of the cell.
SOLIDS = {
    "#": {"name": "Wall", "height": "wall", "material": "wall", "merge": True},
    "=": {"name": "Cover", "height": 1.1, "material": "cover", "merge": True},
    "+": {"name": "Pillar", "height": "wall", "material": "cover", "size": [0.6, 0.6]},
    "G": {"name": "Glass", "height": "wall", "merge": True, "thin": 0.12,
          "material": {"color": [0.55, 0.75, 0.85, 0.35]}},
    "C": {"name": "Crate", "height": 1.0, "material": "wood", "size": [0.95, 0.95]},
    "K": {"name": "CrateStack", "height": 1.9, "material": "wood", "size": [0.95, 0.95]},
    "B": {"name": "Barrel", "height": 1.1, "shape": "Cylinder", "size": [0.7, 0.7],
          "material": {"texture": "textures/metal.png", "textureScale": 1, "color": [0.25, 0.45, 0.7, 1]}},
    "D": {"name": "Desk", "height": 0.8, "merge": True, "material": "wood"},
    "S": {"name": "Shelf", "height": 2.2, "merge": True, "thin": 0.6, "material": "metal"},
    "V": {"name": "Vehicle", "height": 1.5, "merge": True, "material": {"color": [0.3, 0.35, 0.4, 1]}},
}
FLOOR_CELLS = set(". ")
MARKERS = re.compile(r"[a-z0-9@]")


def fmt(value, indent=0, width=110):
    """JSON with short values on one line, so the scene stays reviewable."""
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [pad + json.dumps(k) + ": " + fmt(v, indent + 2 + len(json.dumps(k)) + 2, width).lstrip()
                 for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + fmt(v, indent + 2, width) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def rounded(v):
    return [round(x, 3) + 0.0 if isinstance(x, float) else x for x in v]


def call(target, component, op, arg=None):
    c = {"target": target, "component": component, "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


class Level:
    def __init__(self, n, path):
        self.n = n
        self.file = os.path.relpath(path, os.path.dirname(ASSETS))
        try:
            with open(path) as f:
                self.src = json.load(f)
        except (OSError, ValueError) as e:
            raise LevelError(f"{self.file}: {e}")
        self.root = f"/Levels/Level{n}"
        self.env_root = f"/Environment/Level{n}"
        self.groups = {}
        self.names = {}
        self.parse_plan()

    def fail(self, where, message):
        raise LevelError(f"{self.file}: {where}: {message}")

    # ---- the floor plan -------------------------------------------------
    def parse_plan(self):
        plan = self.src.get("plan")
        if not isinstance(plan, list) or not plan or not all(isinstance(r, str) for r in plan):
            self.fail("plan", "expected a list of rows (strings)")
        self.cell = float(self.src.get("cell", 1.0))
        self.h = len(plan)
        self.w = max(len(r) for r in plan)
        self.rows = [r.ljust(self.w) for r in plan]
        self.markers = {}
        legend = self.src.get("legend", {})
        for ch in legend:
            if len(ch) != 1 or MARKERS.fullmatch(ch) or ch in FLOOR_CELLS:
                self.fail(f"legend.{ch}", "a legend entry is one character that is not a marker or floor")
        self.solids = dict(SOLIDS)
        self.solids.update(legend)
        for r, row in enumerate(self.rows):
            for c, ch in enumerate(row):
                if MARKERS.fullmatch(ch):
                    if ch in self.markers:
                        self.fail(f"plan row {r + 1} column {c + 1}",
                                  f"marker '{ch}' is also at row {self.markers[ch][0] + 1} "
                                  f"column {self.markers[ch][1] + 1}")
                    self.markers[ch] = (r, c)
                elif ch not in FLOOR_CELLS and ch not in self.solids:
                    self.fail(f"plan row {r + 1} column {c + 1}", f"unknown plan character '{ch}'")

    def cell_xz(self, r, c):
        return ((c + 0.5 - self.w / 2) * self.cell, (self.h / 2 - r - 0.5) * self.cell)

    def where(self, entry, where):
        """Local (x, z) of an entry: a marker ("at") or coordinates ("pos"),
        plus an optional "offset"."""
        if "at" in entry:
            m = entry["at"]
            if m not in self.markers:
                self.fail(where, f"marker '{m}' is not on the plan")
            x, z = self.cell_xz(*self.markers[m])
        elif "pos" in entry:
            x, z = entry["pos"]
        else:
            self.fail(where, "needs a place: \"at\" a plan marker or \"pos\" [x, z]")
        dx, dz = entry.get("offset", [0, 0])
        return x + dx, z + dz

    def point(self, ref, where):
        if isinstance(ref, str):
            return self.where({"at": ref}, where)
        if isinstance(ref, list) and len(ref) == 2:
            return tuple(ref)
        self.fail(where, "a point is a plan marker or [x, z]")

    def material(self, what):
        theme = self.src.get("theme", {})
        if isinstance(what, dict):
            return dict(what)
        if what in ("wall", "cover", "floor", "roof"):
            default = {"wall": "brick", "cover": "concrete", "floor": "concrete", "roof": "concrete"}[what]
            key = what
            what = theme.get(key, default)
            # A ceiling given as a material roofs the plan in it.
            if key == "roof" and "roof" not in theme and not isinstance(theme.get("ceiling", True), bool):
                what = theme["ceiling"]
            if isinstance(what, dict):
                return dict(what)
        if what not in MATERIALS:
            self.fail("theme", f"unknown material '{what}' (one of {', '.join(MATERIALS)})")
        return dict(MATERIALS[what])

    def height(self, h):
        if h == "wall":
            return float(self.src.get("theme", {}).get("wallHeight", 3.0))
        return float(h)

    def solid_rects(self):
        """Greedy rectangles over the plan: runs along a row, grown down
        while the rows below hold the same run."""
        used = [[False] * self.w for _ in range(self.h)]
        out = []
        for r in range(self.h):
            for c in range(self.w):
                ch = self.rows[r][c]
                if used[r][c] or ch not in self.solids:
                    continue
                solid = self.solids[ch]
                if not solid.get("merge"):
                    used[r][c] = True
                    out.append((ch, r, c, 1, 1))
                    continue
                # A run stops where a deck starts or ends: each part stands on its own floor.
                floor = self.deck_cell(r, c)
                c2 = c
                while (c2 + 1 < self.w and self.rows[r][c2 + 1] == ch and not used[r][c2 + 1]
                       and self.deck_cell(r, c2 + 1) == floor):
                    c2 += 1
                r2 = r
                while r2 + 1 < self.h and all(self.rows[r2 + 1][k] == ch and not used[r2 + 1][k]
                                              and self.deck_cell(r2 + 1, k) == floor for k in range(c, c2 + 1)):
                    r2 += 1
                for rr in range(r, r2 + 1):
                    for k in range(c, c2 + 1):
                        used[rr][k] = True
                out.append((ch, r, c, r2 - r + 1, c2 - c + 1))
        return out

    def environment(self):
        theme = self.src.get("theme", {})
        kids = []
        width, depth = self.w * self.cell, self.h * self.cell
        kids.append(self.box("Floor", [0, -0.5, 0], [width, 1, depth], self.material("floor"), "plan"))
        for i, ((c0, r0, c1, r1), top) in enumerate(self.deck_rects()):
            x0, z0 = self.cell_xz(r0, c0)
            x1, z1 = self.cell_xz(r1, c1)
            kids.append(self.box(f"Deck{i + 1}", [(x0 + x1) / 2, top / 2, (z0 + z1) / 2],
                                 [(c1 - c0 + 1) * self.cell, top, (r1 - r0 + 1) * self.cell],
                                 self.material("floor"), f"decks[{i}]"))
        counts = {}
        for ch, r, c, nr, nc in self.solid_rects():
            solid = self.solids[ch]
            name = solid.get("name", "Block")
            counts[name] = counts.get(name, 0) + 1
            x0, z0 = self.cell_xz(r, c)
            x1, z1 = self.cell_xz(r + nr - 1, c + nc - 1)
            h = self.height(solid.get("height", 1))
            sx, sz = nc * self.cell, nr * self.cell
            if "size" in solid:
                sx, sz = solid["size"][0] * self.cell, solid["size"][1] * self.cell
            thin = solid.get("thin")
            if thin:
                # A thin run stands along its longer side.
                if nc >= nr:
                    sz = thin * self.cell
                else:
                    sx = thin * self.cell
            base = self.deck_cell(r, c)
            kids.append(self.box(f"{name}{counts[name]}", [(x0 + x1) / 2, base + h / 2, (z0 + z1) / 2], [sx, h, sz],
                                 self.material(solid.get("material", "cover")),
                                 f"plan row {r + 1} column {c + 1} '{ch}'",
                                 shape=solid.get("shape", "Cube"), solid=solid.get("solid", True)))
        h = self.height("wall")
        if theme.get("ceiling"):
            kids.append(self.box("Ceiling", [0, h + 0.1, 0], [width, 0.2, depth], self.material("roof"),
                                 "theme.ceiling", solid=False))
        for i, (c0, r0, c1, r1) in enumerate(self.roof_rects()):
            x0, z0 = self.cell_xz(r0, c0)
            x1, z1 = self.cell_xz(r1, c1)
            kids.append(self.box(f"Roof{i + 1}", [(x0 + x1) / 2, h + 0.1, (z0 + z1) / 2],
                                 [(c1 - c0 + 1) * self.cell, 0.2, (r1 - r0 + 1) * self.cell],
                                 self.material("roof"), f"roofs[{i}]", solid=False))
        sun = theme.get("sun", {})
        kids.append({"name": "Sun", "rotation": sun.get("rotation", [50, -30, 0]),
                     "components": [{"type": "Light", "fields": {
                         "type": "Directional", "color": sun.get("color", [1, 0.96, 0.9]),
                         "intensity": sun.get("intensity", 1.0)}}]})
        for i, entry in enumerate(self.src.get("environment", [])):
            kids.append(self.with_source(self.expand(copy.deepcopy(entry)), f"environment[{i}]"))
        ox, oz = self.origin()
        return {"name": f"Level{self.n}", "active": False, "position": rounded([ox, 0, oz]),
                "source": self.file, "children": kids}

    def areas(self, key, rects, what):
        """Parts of the plan: [first column, first row, last column, last
        row], counted from 1 as the plan's messages count."""
        out = []
        for i, rect in enumerate(rects):
            if (not isinstance(rect, list) or len(rect) != 4 or not all(isinstance(v, int) for v in rect)
                    or not (1 <= rect[0] <= rect[2] <= self.w and 1 <= rect[1] <= rect[3] <= self.h)):
                self.fail(f"{key}[{i}]", f"{what} is [first column, first row, last column, last row] "
                                         f"within the plan's {self.w} columns and {self.h} rows")
            out.append((rect[0] - 1, rect[1] - 1, rect[2] - 1, rect[3] - 1))
        return out

    def roof_rects(self):
        return self.areas("roofs", self.src.get("roofs", []), "a roof")

    def deck_rects(self):
        """Raised floors (a rooftop above a lower room): everything standing
        in a deck's area stands on its top."""
        if not hasattr(self, "_decks"):
            decks = self.src.get("decks", [])
            for i, d in enumerate(decks):
                if not isinstance(d, dict) or not isinstance(d.get("height"), (int, float)) or d["height"] <= 0:
                    self.fail(f"decks[{i}]", "a deck is {\"area\": [first column, first row, last column, "
                                             "last row], \"height\": metres above the floor}")
            rects = self.areas("decks", [d.get("area") for d in decks], "a deck's area")
            self._decks = [(rect, float(d["height"])) for rect, d in zip(rects, decks)]
        return self._decks

    def deck_cell(self, r, c):
        for (c0, r0, c1, r1), top in self.deck_rects():
            if c0 <= c <= c1 and r0 <= r <= r1:
                return top
        return 0.0

    def lift(self, y, x, z):
        """A height above the floor at (x, z) as a height in the level."""
        top = self.deck_at(x, z)
        return y + top if top else y

    def deck_at(self, x, z):
        """The floor's height under a point of the level."""
        c = math.floor(x / self.cell + self.w / 2)
        r = math.floor(self.h / 2 - z / self.cell)
        return self.deck_cell(r, c)

    def box(self, name, pos, size, material, where, shape="Cube", solid=True):
        fields = {"shape": shape}
        fields.update(material)
        comps = [{"type": "MeshRenderer", "fields": fields}]
        collider = {"type": "BoxCollider"}
        if shape == "Cylinder":
            # The cylinder mesh is two units tall.
            size = [size[0], size[1] / 2, size[2]]
            collider["fields"] = {"size": [1, 2, 1]}
        if solid:
            comps.append(collider)
        return {"name": name, "position": rounded(pos), "scale": rounded(size), "source": f"{self.file}: {where}",
                "components": comps}

    def origin(self):
        o = self.src.get("origin", [(self.n - 1) * 100, 0])
        return float(o[0]), float(o[1])

    def with_source(self, obj, where):
        if isinstance(obj, dict) and "source" not in obj:
            obj["source"] = f"{self.file}: {where}"
        return obj

    def expand(self, value):
        """'~/' in a string is this level's object under /Levels, '~env/'
        under /Environment."""
        if isinstance(value, str):
            if value.startswith("~env/"):
                return self.env_root + "/" + value[5:]
            if value.startswith("~/"):
                return self.root + "/" + value[2:]
            return value
        if isinstance(value, list):
            return [self.expand(v) for v in value]
        if isinstance(value, dict):
            return {k: self.expand(v) for k, v in value.items()}
        return value

    # ---- what stands in the level -----------------------------------------
    def unique(self, base, where):
        if base not in self.names:
            self.names[base] = 1
            return base
        self.fail(where, f"the name '{base}' is used twice")

    def auto_name(self, base):
        k = 1
        while f"{base}{k}" in self.names:
            k += 1
        self.names[f"{base}{k}"] = 1
        return f"{base}{k}"

    def placed(self, entry, where, template=None, name=None, y=0.0):
        x, z = self.where(entry, where)
        o = {}
        if template:
            o["template"] = template
        o["name"] = name
        o["position"] = rounded([x, self.lift(entry.get("y", y), x, z), z])
        pitch = entry.get("pitch", 0)
        yaw = entry.get("yaw", 0)
        if yaw or pitch:
            o["rotation"] = rounded([pitch, yaw, 0])
        if "scale" in entry:
            o["scale"] = entry["scale"]
        if "tag" in entry:
            o["tag"] = entry["tag"]
        if "active" in entry:
            o["active"] = entry["active"]
        o["source"] = f"{self.file}: {where}"
        comps = []
        for ctype, fields in entry.get("fields", {}).items():
            comps.append({"type": ctype, "fields": self.expand(fields)})
        comps += self.expand(copy.deepcopy(entry.get("components", [])))
        if comps:
            o["components"] = comps
        if "children" in entry:
            o["children"] = self.expand(copy.deepcopy(entry["children"]))
        return o

    def add_component(self, o, ctype, fields):
        for c in o.setdefault("components", []):
            if c["type"] == ctype:
                merged = dict(fields)
                merged.update(c.get("fields", {}))
                c["fields"] = merged
                return
        o["components"].insert(0, {"type": ctype, "fields": fields})

    def route(self, name, points, where):
        wps = []
        for i, p in enumerate(points):
            x, z = self.point(p, f"{where}.route[{i}]")
            wps.append({"name": f"WP{i}", "position": rounded([x, 0, z])})
        self.routes.append({"name": name, "source": f"{self.file}: {where}.route", "children": wps})
        return [f"{self.root}/LevelObj/Routes/{name}/WP{i}" for i in range(len(wps))]

    def group_path(self, g):
        return f"{self.root}/LevelObj/{g}"

    def into(self, group, o):
        if group is None:
            self.loose.append(o)
            return
        if group not in self.groups:
            self.groups[group] = {"name": group, "children": []}
        self.groups[group]["children"].append(o)

    KINDS = {
        "guard": ("Guard", "Guard"), "civilian": ("Civilian", "Civilian"), "camera": ("SecurityCamera", "Camera"),
        "laser": ("LaserBeam", "Laser"), "detector": ("MetalDetector", "Detector"), "card": ("KeyCard", "KeyCard"),
        "bomb": ("BombDevice", "Bomb"), "hack": ("HackPanel", "HackPanel"), "door": ("Door", "Door"),
        "bottle": ("Bottle", "Bottle"), "can": ("Can", "Can"), "bullseye": ("TargetBoard", "TargetBoard"),
        "sign": ("SignTarget", "Sign"), "fire": ("Fire", "Fire"), "coin": ("Coin", "Coin"),
        "spikes": ("Spikes", "Spikes"), "sneaker": ("Sneaker", "Sneaker"), "light": (None, "Lamp"),
        "alarm": ("AlarmLight", "Alarm"), "template": (None, "Object"), "empty": (None, "Point"),
    }
    TARGETS = {"bottle", "can", "bullseye", "sign"}

    def level_objects(self):
        self.routes = []
        self.loose = []
        self.enemies = []
        self.counted = 0
        for name, group in self.src.get("groups", {}).items():
            self.groups[name] = {"name": name, "source": f"{self.file}: groups.{name}", "children": [],
                                 "components": self.expand(group.get("components", []))}
        for i, entry in enumerate(self.src.get("objects", [])):
            self.build_entry(entry, f"objects[{i}]")
        kids = [{"name": "EnemiesObj", "children": self.enemies}]
        kids += list(self.groups.values())
        kids += self.loose
        kids.append({"name": "Routes", "children": self.routes})
        comps = [{"type": "AllEnimiesDownControl", "fields": {
            "OnAllEnimiesDown": self.expand(self.src.get("onAllDown", [call(MS, "MainScript", "LevelComplete", True)]))}}]
        if self.counted:
            # Targets count beside the guards: the total is set here, after
            # the controller has counted the guards.
            comps.append({"type": "ShootingTargets", "fields": {"TotalTargets": len(self.enemies) + self.counted}})
        return {"name": "LevelObj", "active": False, "components": comps, "children": kids}

    def build_entry(self, entry, where):
        kind = entry.get("kind")
        if kind not in self.KINDS:
            self.fail(f"{where}.kind", f"unknown kind '{kind}' (one of {', '.join(self.KINDS)})")
        template, base = self.KINDS[kind]
        if kind == "template":
            template = entry.get("template")
            if not template:
                self.fail(where, "a template entry names its \"template\"")
            base = template
        name = self.unique(entry["name"], where) if "name" in entry else self.auto_name(base)
        y = {"camera": 2.7, "light": self.height("wall") - 0.3, "alarm": self.height("wall") - 0.4}.get(kind, 0.0)
        if kind == "camera":
            entry = dict(entry)
            entry.setdefault("pitch", 35)
        o = self.placed(entry, where, template, name, y)
        group = entry.get("group")
        if kind == "guard":
            die = [call(MS, "MainScript", "EnemyKill", True)]
            if "watchedBy" in entry:
                die.insert(0, call(MS, "MainScript", "PrisonGuardDownWithCamsON", self.group_path(entry["watchedBy"])))
            self.add_component(o, "NpcDamage", {"onDie": die})
            if "route" in entry:
                self.add_component(o, "CharacterMovementWithPause",
                                   {"waypoint": self.route(name, entry["route"], where)})
            self.enemies.append(o)
            return
        if kind == "civilian":
            self.add_component(o, "NpcDamage", {"onDie": [call(MS, "MainScript", "CivilianKilled")]})
            group = group or "Civilians"
        elif kind == "sneaker":
            self.add_component(o, "CharacterMovement", {"waypoint": self.route(name, entry["route"], where)})
        elif kind == "camera":
            group = group or "Cams"
        elif kind in ("bomb", "hack"):
            action = self.expand(entry.get("onAction", []))
            if entry.get("counts"):
                # A device the level asks for besides its guards: finishing
                # it is one more of the level's targets.
                action = action + [call(MS, "MainScript", "EnemyKill", True)]
                self.counted += 1
            if action:
                self.add_component(o, "Function", {"OnAction": action})
        elif kind in self.TARGETS:
            if entry.get("counts", True):
                self.add_component(o, "ShotTarget", {"onHit": [call(MS, "MainScript", "EnemyKill", True)]})
                self.counted += 1
            group = group or "Range"
        elif kind == "light":
            fields = {"type": entry.get("type", "Point"), "color": entry.get("color", [1, 0.92, 0.8]),
                      "intensity": entry.get("intensity", 1.2), "range": entry.get("range", 9)}
            if fields["type"] == "Spot":
                fields["spotAngle"] = entry.get("spotAngle", 70)
            o.setdefault("components", []).insert(0, {"type": "Light", "fields": fields})
            if entry.get("fixture", True):
                o.setdefault("children", []).append(
                    {"name": "Fixture", "scale": [0.5, 0.06, 0.5], "components": [
                        {"type": "MeshRenderer", "fields": {"shape": "Cylinder", "color": [1, 0.95, 0.8, 1],
                                                            "emissive": True}}]})
                if entry.get("mount") == "post":
                    x, z = self.where(entry, where)
                    top = o["position"][1] - self.deck_at(x, z)
                    o["children"].append({"name": "Post", "position": [0, -top / 2, 0], "scale": [0.12, top / 2, 0.12],
                                          "components": [{"type": "MeshRenderer", "fields": dict(
                                              self.material("metal"), shape="Cylinder",
                                              color=[0.3, 0.32, 0.35, 1])},
                                              {"type": "BoxCollider", "fields": {"size": [1, 2, 1]}}]})
            group = group or "Lights"
        elif kind == "empty":
            group = group or "Points"
        self.into(group, o)

    def level(self):
        src = self.src
        player = src.get("player")
        if not isinstance(player, dict):
            self.fail("player", "the player's start: {\"at\": \"@\", \"yaw\": degrees}")
        px, pz = self.where(player, "player")
        kids = [
            {"name": "PlayerStart", "position": rounded([px, self.lift(0.05, px, pz), pz]),
             "rotation": [0, player.get("yaw", 0), 0], "source": f"{self.file}: player"},
            self.starting_animation(),
            self.level_objects(),
        ]
        ox, oz = self.origin()
        return {"name": f"Level{self.n}", "position": rounded([ox, 0, oz]), "source": self.file, "children": kids}

    def starting_animation(self):
        """A camera-less fly-in marker: the objective screen covers the
        world while it plays, and the controller switches it off."""
        sa = self.src.get("startingAnimation", {})
        x, z = self.point(sa.get("at", "@"), "startingAnimation") if sa or "@" in self.markers else (0, 0)
        return {"name": "StartingAnimation", "position": rounded([x, 4, z]),
                "components": [{"type": "Animation", "fields": {
                    "clip": "Intro", "playAutomatically": True,
                    "clips": [{"name": "Intro", "length": sa.get("length", 3), "wrapMode": "Once"}]}}]}

    def objective(self):
        marker = self.src.get("marker")
        ox, oz = self.origin()
        kids = []
        if marker:
            x, z = self.point(marker.get("at"), "marker")
            y = self.lift(marker.get("y", 3), x, z)
            kids.append({"name": "Marker", "position": rounded([ox + x, y, oz + z]),
                         "scale": [0.35, 0.05, 0.35], "source": f"{self.file}: marker",
                         "components": [{"type": "MeshRenderer", "fields": {
                             "shape": "Cylinder", "color": [1, 0.85, 0.1, 0.7], "emissive": True}},
                             {"type": "Rotation"}]})
        return {"name": f"ObjectiveL{self.n}", "active": False,
                "components": [{"type": "Activatorr", "fields": {"Parkings": ["./Marker"] if kids else []}}],
                "children": kids}

    def record(self):
        src = self.src
        for key in ("name", "time", "award", "objective"):
            if key not in src:
                self.fail(key, "missing")
        return {"name": src["name"], "LevelTime": src["time"], "PlayerPosition": f"{self.root}/PlayerStart",
                "AwardCash": src["award"], "Level_Environment": [self.env_root],
                "StartingAnimation": f"{self.root}/StartingAnimation", "LevelObj": f"{self.root}/LevelObj",
                "EnemiesObj": f"{self.root}/LevelObj/EnemiesObj", "ObjectiveText": src["objective"]}

    def build(self):
        raw = self.src.get("raw")
        if raw:
            return raw["environment"], raw["level"], raw["objective"], self.record()
        return self.environment(), self.level(), self.objective(), self.record()


def find(objects, name):
    for o in objects:
        if o.get("name") == name:
            return o
    raise LevelError(f"base.json: no root object named {name}")


def component(obj, ctype):
    for c in obj.get("components", []):
        if c["type"] == ctype:
            return c.setdefault("fields", {})
    raise LevelError(f"base.json: {obj.get('name')} has no {ctype}")


def build(assets):
    levels_dir = os.path.join(assets, "levels")
    with open(os.path.join(levels_dir, "base.json")) as f:
        scene = json.load(f)
    objects = scene["objects"]
    env, lv, objectives = find(objects, "Environment"), find(objects, "Levels"), find(objects, "Objectives")
    env["children"], lv["children"], objectives["children"] = [], [], []
    records = []
    cards = {}
    fps_objects = []
    for n in range(1, LEVELS + 1):
        level = Level(n, os.path.join(levels_dir, f"level{n:02d}.json"))
        e, l, o, r = level.build()
        env["children"].append(e)
        lv["children"].append(l)
        objectives["children"].append(o)
        records.append(r)
        if "cardPicked" in level.src:
            cards[n] = level.expand(level.src["cardPicked"])
        fps_objects += level.expand(level.src.get("fpsObjects", []))
    component(find(objects, "MainScript"), "MainScript")["gameMenu"] = records
    fields = component(find(objects, "MainScript"), "MainScript")
    fields["FpsObj"] = fields.get("FpsObj", []) + fps_objects
    component(objectives, "ObjectiveActivator")["Objectives"] = [f"/Objectives/ObjectiveL{n}"
                                                                  for n in range(1, LEVELS + 1)]
    player = find(find(objects, "FPSPlayerMain")["children"], "FPSPlayer")
    trigger = component(player, "FPSPlayerTrigger")
    for n in (5, 6, 9, 10):
        trigger[f"CardPickedL{n}"] = cards.get(n, [])
    for n in cards:
        if n not in (5, 6, 9, 10):
            raise LevelError(f"levels/level{n:02d}.json: cardPicked: only levels 5, 6, 9 and 10 raise a card event")
    return scene


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else ASSETS
    try:
        scene = build(ASSETS)
    except LevelError as e:
        print(e, file=sys.stderr)
        sys.exit(1)
    os.makedirs(os.path.join(out, "scenes"), exist_ok=True)
    with open(os.path.join(out, "scenes", "GamePlay.json"), "w") as f:
        f.write(fmt(scene) + "\n")


if __name__ == "__main__":
    main()
