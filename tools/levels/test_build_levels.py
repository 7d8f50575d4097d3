#!/usr/bin/env python3
"""A level source with a mistake stops the build with a message naming the
file and the entry; a good one builds what it says."""
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import build_levels as bl  # noqa: E402

GOOD = {
    "name": "Level 4", "time": 90, "award": 100, "objective": "Test.",
    "plan": ["#######",
             "#a..C.#",
             "#.###.#",
             "#@...b#",
             "#######"],
    "player": {"at": "@"},
    "objects": [{"kind": "guard", "at": "a", "route": ["a", "b"]},
                {"kind": "camera", "at": "b", "yaw": 180},
                {"kind": "can", "at": "b", "offset": [0, 0.5]}],
}


def level(src, n=4):
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, f"level{n:02d}.json")
        with open(path, "w") as f:
            json.dump(src, f)
        lv = bl.Level(n, path)
        return lv, lv.build()


def spoiled(change):
    src = json.loads(json.dumps(GOOD))
    change(src)
    return src


class Mistakes(unittest.TestCase):
    CASES = [
        ("unknown plan character", lambda s: s["plan"].__setitem__(1, "#a..Q.#"),
         "plan row 2 column 5: unknown plan character 'Q'"),
        ("marker twice", lambda s: s["plan"].__setitem__(1, "#a..b.#"),
         "plan row 4 column 6: marker 'b' is also at row 2 column 5"),
        ("marker not on the plan", lambda s: s["objects"][1].__setitem__("at", "z"),
         "objects[1]: marker 'z' is not on the plan"),
        ("route through a missing point", lambda s: s["objects"][0]["route"].append("q"),
         "objects[0].route[2]: marker 'q' is not on the plan"),
        ("unknown kind", lambda s: s["objects"].append({"kind": "dragon", "at": "a"}),
         "objects[3].kind: unknown kind 'dragon'"),
        ("entry without a place", lambda s: s["objects"].append({"kind": "coin"}),
         "objects[3]: needs a place"),
        ("name used twice", lambda s: s["objects"].extend([{"kind": "coin", "name": "X", "at": "a"},
                                                           {"kind": "coin", "name": "X", "at": "b"}]),
         "objects[4]: the name 'X' is used twice"),
        ("record without its time", lambda s: s.pop("time"), "time: missing"),
        ("unknown material", lambda s: s.__setitem__("theme", {"wall": "cheese"}), "theme: unknown material 'cheese'"),
        ("deck without a height", lambda s: s.__setitem__("decks", [{"area": [1, 1, 7, 2]}]), "decks[0]: a deck is"),
        ("deck off the plan", lambda s: s.__setitem__("decks", [{"area": [1, 1, 9, 2], "height": 1}]),
         "decks[0]: a deck's area is [first column"),
    ]

    def test_each_mistake_names_the_file_and_the_entry(self):
        for what, change, message in self.CASES:
            with self.subTest(what):
                with self.assertRaises(bl.LevelError) as caught:
                    level(spoiled(change))
                self.assertIn("level04.json: " + message, str(caught.exception))


class Building(unittest.TestCase):
    def test_walls_merge_and_entries_land_where_the_plan_says(self):
        lv, (env, lvl, _objective, record) = level(GOOD)
        walls = [o for o in env["children"] if o["name"].startswith("Wall")]
        # Top and bottom rows, the two sides between them, the inner run.
        self.assertEqual(len(walls), 5)
        inner = [w for w in walls if w["scale"][0] == 3 and w["scale"][2] == 1]
        self.assertEqual(inner[0]["position"], [0.0, 1.5, 0.0])
        level_obj = lvl["children"][2]
        guard = level_obj["children"][0]["children"][0]
        self.assertEqual(guard["position"], [-2.0, 0.0, 1.0])
        self.assertIn("objects[0]", guard["source"])
        # The can counts beside the guard: the level's total is both.
        totals = [c for c in level_obj["components"] if c["type"] == "ShootingTargets"]
        self.assertEqual(totals[0]["fields"]["TotalTargets"], 2)
        self.assertEqual(record["EnemiesObj"], "/Levels/Level4/LevelObj/EnemiesObj")

    def test_what_stands_in_a_decks_area_stands_on_its_top(self):
        # The top two rows are a deck 1.5 m up: the guard, the crate and the
        # west wall's second row stand on it, the rest on the floor.
        lv, (env, lvl, _objective, _record) = level(dict(GOOD, decks=[{"area": [1, 1, 7, 2], "height": 1.5}]))
        deck = [o for o in env["children"] if o["name"] == "Deck1"][0]
        self.assertEqual((deck["position"], deck["scale"]), ([0.0, 0.75, 1.5], [7.0, 1.5, 2.0]))
        crate = [o for o in env["children"] if o["name"] == "Crate1"][0]
        self.assertEqual(crate["position"][1], 2.0)
        west = sorted((o["position"][1], o["position"][2]) for o in env["children"]
                      if o["name"].startswith("Wall") and o["position"][0] == -3.0)
        self.assertEqual(west, [(1.5, -1.0), (3.0, 1.0)])
        guard = lvl["children"][2]["children"][0]["children"][0]
        self.assertEqual(guard["position"], [-2.0, 1.5, 1.0])
        self.assertEqual(lvl["children"][0]["position"][1], 0.05)


if __name__ == "__main__":
    unittest.main()
