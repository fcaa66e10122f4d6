#!/usr/bin/env python3
"""Writes the game's maps: the ordinary levels, the boss maps and the harder boss
templates, and the level lists of the game scene.

Deterministic: every map draws from its own random source seeded by its level, so
running it again gives the same files byte for byte.  Hand edits live in HAND_LEVELS
(whole maps laid out by hand) and in the tables below; edit those, not the output.

    tools/levelgen/levelgen.py [--resources DIR] [--check]

--check writes nothing and exits 1 when a committed file differs from what the
generator makes (CI runs it, so the maps never drift from their source).
"""

import argparse
import copy
import json
import os
import random
import sys

BOSS_CYCLE = 6
ORDINARY_MAPS = 48          # ordinary maps played in level order
LEVELS = 57                 # levels 1..57: 48 ordinary + 9 boss levels
SKIPPED = [n for n in range(1, LEVELS + 1) if n % BOSS_CYCLE == 0]  # boss levels
IGNORE_FIRST_RANDOM = 12    # replays past the list start after the learning maps

# Enemy kinds: template, rough cost in "candle units" of water needed, and the level
# at which a player first meets it (alone, on an easy map).
KINDS = {
    "C": ("Enemies/Candle", 1.0),
    "S": ("Enemies/CandleSmall", 0.8),
    "B": ("Enemies/CandleBig", 2.6),
    "L": ("Enemies/Lighter", 2.0),
    "F": ("Enemies/Furnace", 3.2),
}
INTRO = {"C": 1, "S": 2, "B": 4, "L": 8, "F": 14}

# Themes: how a map's creatures are mixed.  Consecutive maps never share a theme.
THEMES = ["mixed", "swarm", "heavy", "revivers", "forts", "waves"]


def level_of_map(index):
    """The level that plays _maps[index]."""
    return index + 1


def is_boss_level(level):
    return level % BOSS_CYCLE == 0


# ---------------------------------------------------------------- JSON pieces

def enemy(kind, x, z):
    return {"template": KINDS[kind][0], "position": [x, 0, z], "rotation": [0, 180, 0]}


def crate(x, z, yaw):
    return {"template": "Props/Crate", "position": [x, 0, z], "rotation": [0, yaw, 0]}


def bottle(x, z):
    return {"template": "Props/Bottle", "position": [x, 0.3, z]}


def geyser_spot(x, z, period, delay):
    return {"template": "Props/GeysirSpot", "position": [x, 0, z],
            "set": {"GeysirSpot": {"_period": period, "_firstDelay": delay}}}


def step(index, pos, children, jump_power=5, jump_duration=2):
    return {
        "name": "Step%d" % index,
        "position": pos,
        "components": [{"type": "Step", "jumpPower": jump_power, "jumpDuration": jump_duration, "jumpNb": 1}],
        "children": [{"template": "Props/StepGround"}] + children,
    }


def map_json(name, steps, is_boss=False, extra=None):
    m = {
        "name": name,
        "components": [{"type": "Map", "stepsParent": {"ref": "steps"}, "isBoss": is_boss}],
        "children": [{"id": "steps", "name": "Steps", "children": steps}],
    }
    if extra:
        m["children"].extend(extra)
    return m


def r1(v):
    return round(v * 2) / 2  # half units read well in the files


# ---------------------------------------------------------------- ordinary maps

# Hand-made maps, by level: the first levels teach, so they are laid out by hand.
# Each step: (x offset, height, [(kind, x, z)...], [props]).
HAND_LEVELS = {
    1: [
        (0, 0, [("C", 0, 14)], []),
        (2, 0, [("C", -1.5, 14)], [crate(1.5, 10, 112.5)]),
        (0, 0, [("C", -2, 15), ("C", 2, 15)], []),
        (-2, 0, [("C", -2.5, 16), ("C", 0, 17), ("C", 2.5, 16)], [bottle(1, 8)]),
    ],
    2: [  # the small candle, alone first
        (0, 0, [("C", -2, 14), ("C", 0, 16), ("C", 2, 14)], []),
        (2, 0, [("S", 0, 15)], [crate(-1, 10, 30), bottle(1.8, 6)]),
        (0, 0, [("C", -2.5, 14), ("S", 0, 16), ("C", 2.5, 14)], []),
    ],
    3: [
        (0, 0, [("S", -2, 15), ("S", 2, 15)], [bottle(0, 8)]),
        (-2, 0, [("C", -2, 14), ("C", 2, 14)], [crate(0, 9, 45)]),
        (0, 0, [("C", -2.5, 14), ("C", 0, 16), ("S", 2.5, 14)], []),
    ],
}


def pick_kinds(rng, level, budget, theme, newest):
    """The creatures of one map, as a list of kinds worth about `budget`."""
    known = [k for k in "CSBLF" if INTRO[k] <= level]
    weights = {"C": 3, "S": 3, "B": 1.5, "L": 1.2, "F": 1.0}
    if theme == "swarm":
        weights.update(S=6, C=3, B=0.6, L=0.6, F=0.4)
    elif theme == "heavy":
        weights.update(B=4, C=1.5, S=1)
    elif theme == "revivers":
        weights.update(L=4, C=3, S=2)
    elif theme == "forts":
        weights.update(F=3, C=2, S=2)
    elif theme == "waves":
        weights.update(C=4, S=4, B=1)
    pool = [k for k in known if weights.get(k, 0) > 0]
    kinds = []
    total = 0.0
    while total < budget:
        k = rng.choices(pool, [weights[p] for p in pool])[0]
        # A kind met on an easy map first: not more than one of it on its first maps.
        if k == newest and kinds.count(k) >= 1 and level < INTRO[k] + 3:
            continue
        kinds.append(k)
        total += KINDS[k][1]
    return kinds


def spread(rng, n):
    """x positions for n creatures across the 8-wide step, not too close together."""
    if n == 1:
        return [r1(rng.uniform(-1.5, 1.5))]
    width = min(6.0, 1.6 * (n - 1))
    xs = [-width / 2 + width * i / (n - 1) for i in range(n)]
    return [r1(x + rng.uniform(-0.3, 0.3)) for x in xs]


# How hard the weapons a player holds at a level hit, relative to the first ones: the
# creatures' budget is scaled by it so the time to win keeps growing as weapons unlock.
# Measured with tools/balance (time per candle unit of each band of levels).
WEAPON_POWER = [(1, 1.0), (5, 1.1), (9, 1.1), (13, 2.2), (21, 2.3), (30, 2.7)]


def weapon_power(level):
    return [p for lv, p in WEAPON_POWER if lv <= level][-1]


def target_seconds(level):
    """The time to win a map aims at: about 24 s on the first map, 86 s on the last."""
    return 24 + 62 * (level - 1) / (LEVELS - 1)


def ordinary_level(level):
    rng = random.Random(1000 + level)
    if level in HAND_LEVELS:
        plan = HAND_LEVELS[level]
        steps, z = [], 0
        for i, (x, y, creatures, props) in enumerate(plan):
            kids = [enemy(k, cx, cz) for k, cx, cz in creatures] + props
            steps.append(step(i, [x, y, z], kids))
            z += 28
        return map_json("Level%d" % level, steps)

    theme = theme_of(level)
    newest = max((k for k in "CSBLF" if INTRO[k] <= level), key=lambda k: INTRO[k])
    introducing = [k for k in "CSBLF" if INTRO[k] == level]
    # The time left for the fights once the jumps are counted, in candle units of water
    # at the weapons' strength; a map that brings a new creature or follows a boss
    # breathes a little.
    power = weapon_power(level) * CALIBRATION.get(str(level), 1.0)
    budget = max(5.5, (target_seconds(level) - 12) / SECONDS_PER_UNIT * power)
    if introducing:
        budget *= 0.8
    if (level - 1) % BOSS_CYCLE == 0:
        budget *= 0.9
    budget = max(6.5, budget)
    kinds = pick_kinds(rng, level, budget, theme, newest)
    # What one step may hold: the water a player can pour before its creatures walk up,
    # at most four of them and two quick ones.  Past that, more steps, not crowds.
    # (the weapons' strength alone: a calibrated, bigger budget buys more steps)
    capacity = STEP_CAPACITY * min(power, weapon_power(level)) ** 0.75
    kinds.sort(key=lambda k: KINDS[k][1] + rng.uniform(-0.6, 0.6))
    groups = [[]]
    if introducing:
        # The new kind stands alone on the second step.
        k = introducing[0]
        if k in kinds:
            kinds.remove(k)
        first = [kinds.pop(0)] if kinds else ["C"]
        groups = [first, [k], []]

    def fits(g, k):
        cost = sum(KINDS[c][1] for c in g) + KINDS[k][1]
        return not g or (cost <= capacity and len(g) < 4 and (k != "S" or g.count("S") < 2))

    for k in kinds:
        if not fits(groups[-1], k):
            groups.append([])
        groups[-1].append(k)
    groups = [g for g in groups if g]
    while len(groups) < 3:
        groups.append(["C"] if level < INTRO["S"] else ["S"])
    n_steps = len(groups)

    steps, z = [], 0
    pattern = rng.choice([[0, 2, 0, -2, 1, 0, -1, 2], [0, -2, 1, 2, -1, 0, 2, -2],
                          [0, 1, -1, 2, 0, -2, 1, -1], [0, 2, -2, 1, -1, 2, 0, -2]])
    for i, g in enumerate(groups):
        xs = spread(rng, len(g))
        rng.shuffle(g)
        creatures = []
        for k, x in zip(g, xs):
            zpos = r1(rng.uniform(15.5, 18) + (0.5 if k in "BF" else 0))
            creatures.append(enemy(k, x, zpos))
        props = step_props(rng, level, i, theme)
        # Steps stay level with each other: the ground-running weapons (the tsunami's
        # wave) miss creatures on a raised step.
        steps.append(step(i, [pattern[i % len(pattern)], 0, z], creatures + props))
        z += rng.choice([26, 28, 28, 30])
    return map_json("Level%d" % level, steps)


SECONDS_PER_UNIT = 4.5
STEP_CAPACITY = 2.2

# Per-level correction of the weapons' strength, measured: `--calibrate TABLE` reads a
# table of tools/balance and moves each level's factor towards its target time.
CALIBRATION_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "calibration.json")
CALIBRATION = json.load(open(CALIBRATION_FILE)) if os.path.exists(CALIBRATION_FILE) else {}


def calibrate(table_path):
    """Scales each ordinary level's factor by how far its median win time is from the
    target, smoothed over neighbours so one noisy map does not swing its own budget."""
    times = {}
    for line in open(table_path):
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) > 4 and cells[0].isdigit() and cells[1].startswith("Level"):
            level = int(cells[1][len("Level"):])
            wins, runs = (int(x) for x in cells[3].split("/"))
            median = float(cells[4]) if cells[4] != "-" else None
            # A map lost on some seed is too hard whatever its time says.
            times[level] = (median, wins < runs)
    ratios = {}
    for level, (median, lost) in times.items():
        r = 0.8 if median is None else (target_seconds(level) - 12) / max(5.0, median - 12)
        if lost:
            r = min(r, 0.85)
        ratios[level] = max(0.6, min(1.4, r))
    out = {}
    for level in sorted(ratios):
        near = sorted(ratios[n] for n in range(level - 2, level + 3) if n in ratios)
        smooth = 0.5 * ratios[level] + 0.5 * near[len(near) // 2]
        out[str(level)] = round(CALIBRATION.get(str(level), 1.0) * smooth, 3)
    with open(CALIBRATION_FILE, "w") as f:
        f.write(json.dumps(out, indent=1, sort_keys=True) + "\n")


def theme_of(level):
    # A fixed walk through the themes so no two neighbours match, with a twist every
    # few levels so the order does not feel mechanical.
    rng = random.Random(77)
    prev = None
    theme = None
    for n in range(1, level + 1):
        choices = [t for t in THEMES if t != prev]
        theme = choices[rng.randrange(len(choices))]
        prev = theme
    return theme


def step_props(rng, level, index, theme):
    """Crates, bottles and geyser spots: what varies the ground of a step."""
    props = []
    if rng.random() < 0.45:
        for _ in range(rng.choice([1, 1, 2])):
            props.append(crate(r1(rng.uniform(-3, 3)), r1(rng.uniform(7, 11)), rng.choice([0, 20, 35, 60, 112.5])))
    if rng.random() < (0.25 if level < 20 else 0.35):
        props.append(bottle(r1(rng.uniform(-2.5, 2.5)), r1(rng.uniform(6, 9))))
    if level >= 10 and index > 0 and rng.random() < 0.3:
        props.append(geyser_spot(r1(rng.uniform(-2.5, 2.5)), r1(rng.uniform(9, 12)),
                                 rng.choice([5, 6, 7]), rng.choice([3.5, 4.5, 5.5])))
    return props


# ---------------------------------------------------------------- bosses

BOSS_HUD_SOURCE = "Maps/Playable/BossChandelier.json"

# Boss maps in the order the boss levels use them (the stored count of bosses won
# picks one): one per boss level through the list, so each boss fight is met with the
# weapons a player holds by then.  The hand-made first chandelier and furnace are the
# source; the tier tables below set every tier, the first included.
BOSSES = [
    ("BossChandelier", "Bosses/Chandelier", ("chandelier", 1)),
    ("BossFurnace", "Bosses/FurnaceBoss", ("furnace", 1)),
    ("BossChandelier2", "Bosses/Chandelier2", ("chandelier", 2)),
    ("BossFurnace2", "Bosses/FurnaceBoss2", ("furnace", 2)),
    ("BossChandelier3", "Bosses/Chandelier3", ("chandelier", 3)),
    ("BossFurnace3", "Bosses/FurnaceBoss3", ("furnace", 3)),
    ("BossChandelier4", "Bosses/Chandelier4", ("chandelier", 4)),
    ("BossFurnace4", "Bosses/FurnaceBoss4", ("furnace", 4)),
    ("BossChandelier5", "Bosses/Chandelier5", ("chandelier", 5)),
]

# Component type of each creature template's root, for per-instance overrides.
ENEMY_TYPE = {"Enemies/Candle": "EnemyCandleDefault", "Enemies/CandleSmall": "EnemyQuickSmall",
              "Enemies/CandleBig": "EnemyBigSlow", "Enemies/Lighter": "EnemyLighter", "Enemies/Furnace": "EnemyFurnace"}

C_, S_, B_, L_, F_ = "Enemies/Candle", "Enemies/CandleSmall", "Enemies/CandleBig", "Enemies/Lighter", "Enemies/Furnace"

# Per tier of the chandelier: life of each hanging candle, the kinds that hang (in turn
# round the arms), the minions each spawner offers, and where the chandelier hangs.
# The chandelier's hit points are its candles, so the fight's length is the candles'
# water against the minions that keep drawing the player's aim.
CHANDELIER_TIERS = {
    1: dict(life=520, hang=[C_, S_], minions=[C_, S_], spawners=1, turning=("low",), at=[0, 5.0, 14]),
    2: dict(life=450, hang=[C_, B_], minions=[C_], spawners=1, turning=("low",), at=[0, 5.0, 14]),
    3: dict(life=1355, hang=[C_, B_], minions=[C_, B_, L_], spawners=1, turning=("low",), at=[0, 5.0, 14]),
    4: dict(life=1365, hang=[C_, B_], minions=[C_, B_, L_], spawners=1, turning=("low",), at=[0, 5.0, 14]),
    5: dict(life=1660, hang=[C_, B_], minions=[C_, B_, L_], spawners=1, turning=("low",), at=[0, 5.0, 14]),
}
# Per tier of the furnace: the minions each spawner offers, how many spawners it has,
# the radius of its mouth's hit volume and where it stands.  Its 2000 hit points are
# fixed; the mouth is what the weapons of each tier's level can reach.
FURNACE_TIERS = {
    1: dict(minions=[C_], spawners=1, mouth=3.0, at=[0, 0, 12.5]),
    2: dict(minions=[C_, S_], spawners=2, mouth=2.6, at=[0, 0, 12.5]),
    3: dict(minions=[C_, B_, L_], spawners=6, mouth=1.0, at=[0, 0, 12.5]),
    4: dict(minions=[B_, L_, F_, C_], spawners=6, mouth=1.0, at=[0, 0, 12.5]),
}


def tier_name(base, tier):
    return base if tier == 1 else "%s%d" % (base, tier)


def chandelier_tier(base, tier):
    """The chandelier of a tier: its hanging candles and minions."""
    b = copy.deepcopy(base)
    b["name"] = tier_name("Chandelier", tier)
    t = CHANDELIER_TIERS[tier]
    for comp in b["components"]:
        if comp["type"] == "BossChandelier":
            comp["_isRotating"] = bool(t["turning"])
            comp["_topArms"] = [{"ref": "top"}] if "top" in t["turning"] else []
            comp["_lowerArms"] = [{"ref": "low"}] if "low" in t["turning"] else []
    candles = [n for n in walk(b) if n.get("template") in ENEMY_TYPE]
    for i, c in enumerate(candles):
        c["template"] = t["hang"][i % len(t["hang"])]
        c["set"] = {ENEMY_TYPE[c["template"]]: {"_lifeMax": t["life"]}}
    for node in walk(b):
        if any(is_spawner(k) for k in node.get("children", [])):
            lay_spawners(node, CHANDELIER_SPAWNERS[:t["spawners"]], t["minions"])
    return b


def furnace_tier(base, tier):
    """The furnace of a tier: its spawners, their minions and its mouth."""
    b = copy.deepcopy(base)
    b["name"] = tier_name("FurnaceBoss", tier)
    t = FURNACE_TIERS[tier]
    for node in walk(b):
        if node.get("name") == "Mouth":
            for comp in node.get("components", []):
                if comp["type"] == "SphereCollider":
                    comp["radius"] = t["mouth"]
    for node in list(walk(b)):
        if any(is_spawner(k) for k in node.get("children", [])):
            lay_spawners(node, FURNACE_SPAWNERS[:t["spawners"]], t["minions"])
    return b


# Where a boss's spawners stand, in its own space, in the order they are added: beside
# and behind it, so a minion never starts at the player.
CHANDELIER_SPAWNERS = [(-2.2, -1.5), (2.2, -1.5)]
FURNACE_SPAWNERS = [(-2.9, -2.4), (2.9, -2.4), (3.1, -1.4), (-3.1, -1.4), (3.1, -2.6), (-3.1, -2.6)]


def is_spawner(node):
    return any(c["type"] == "EnemySpawner" for c in node.get("components", []))


def lay_spawners(parent, spots, minions):
    """Replaces the spawners under `parent` with one per spot, made from the first."""
    kids = parent["children"]
    first = next(k for k in kids if is_spawner(k))
    at = kids.index(first)
    made = []
    for i, (x, z) in enumerate(spots):
        s = copy.deepcopy(first)
        s["name"] = "Spawner%d" % i
        s["position"] = [x, 0, z]
        for comp in s["components"]:
            if comp["type"] == "EnemySpawner":
                comp["_prefabsToSpawn"] = list(minions)
        made.append(s)
    parent["children"] = kids[:at] + made + [k for k in kids[at:] if not is_spawner(k)]


def walk(node):
    yield node
    for k in node.get("children", []):
        yield from walk(k)


def boss_map(name, boss_template, base_map, at):
    m = copy.deepcopy(base_map)
    m["name"] = name
    for c in m["children"]:
        if c.get("template", "").startswith("Bosses/"):
            c["template"] = boss_template
            c["position"] = list(at)
        for node in walk(c):
            for comp in node.get("components", []):
                # The health bar scales with the screen's height, so on a wide tablet it
                # stays above the boss instead of growing over it.
                if comp["type"] == "CanvasScaler":
                    comp["matchWidthOrHeight"] = 1
    return m


# ---------------------------------------------------------------- scene list

def update_scene(scene_text, maps, bosses):
    """Rewrites only the ResourcesManager's lists, leaving the rest of the file as it is."""
    start = scene_text.index('"type": "ResourcesManager"')
    end = scene_text.index('"numberMaps"', start)
    end = scene_text.index("\n", end)
    indent = "     "
    lines = [indent + '"type": "ResourcesManager",', indent + '"_maps": [']
    lines += [indent + ' "%s"%s' % (m, "," if i + 1 < len(maps) else "") for i, m in enumerate(maps)]
    lines += [indent + "],", indent + '"bossMaps": [']
    lines += [indent + ' "%s"%s' % (m, "," if i + 1 < len(bosses) else "") for i, m in enumerate(bosses)]
    lines += [indent + "],", indent + '"ignoreFirstMapRandom": %d,' % IGNORE_FIRST_RANDOM,
              indent + '"numberMaps": %d' % len(maps)]
    return scene_text[:start - len(indent)] + "\n".join(lines) + scene_text[end:]


def dump(obj):
    return json.dumps(obj, indent=1, ensure_ascii=False) + "\n"


def outputs(res):
    out = {}
    maps = []
    for level in range(1, LEVELS + 1):
        name = "Level%d" % level
        out["Maps/Playable/%s.json" % name] = dump(ordinary_level(level))
        maps.append("Maps/Playable/" + name)
    with open(os.path.join(res, BOSS_HUD_SOURCE)) as f:
        boss_base = json.load(f)
    with open(os.path.join(res, "Bosses/Chandelier.json")) as f:
        chandelier = json.load(f)
    with open(os.path.join(res, "Bosses/FurnaceBoss.json")) as f:
        furnace = json.load(f)
    with open(os.path.join(res, "Maps/Playable/BossFurnace.json")) as f:
        furnace_map = json.load(f)
    bosses = []
    for name, template, (kind, tier) in BOSSES:
        if kind == "chandelier":
            t, base, at = chandelier_tier(chandelier, tier), boss_base, CHANDELIER_TIERS[tier]["at"]
        else:
            t, base, at = furnace_tier(furnace, tier), furnace_map, FURNACE_TIERS[tier]["at"]
        out[template + ".json"] = dump(t)
        out["Maps/Playable/%s.json" % name] = dump(boss_map(name, template, base, at))
        bosses.append("Maps/Playable/" + name)
    with open(os.path.join(res, "Scenes/Game.json")) as f:
        out["Scenes/Game.json"] = update_scene(f.read(), maps, bosses)
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--resources", default=os.path.join(here, "..", "..", "Src", "Resources"))
    ap.add_argument("--check", action="store_true", help="compare with the committed files, write nothing")
    ap.add_argument("--calibrate", metavar="TABLE", help="update calibration.json from a tools/balance table first")
    args = ap.parse_args()
    if args.calibrate:
        calibrate(args.calibrate)
        CALIBRATION.clear()
        CALIBRATION.update(json.load(open(CALIBRATION_FILE)))
    res = os.path.normpath(args.resources)
    stale = []
    for rel, text in outputs(res).items():
        path = os.path.join(res, rel)
        old = open(path).read() if os.path.exists(path) else None
        if old == text:
            continue
        if args.check:
            stale.append(rel)
        else:
            with open(path, "w") as f:
                f.write(text)
    if args.check and stale:
        print("levelgen: out of date: " + ", ".join(stale) + " (run tools/levelgen/levelgen.py)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
