# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT
"""--schema and --apply agree both ways: objects made from each field's own
rule in the schema's $defs, with values just inside and just outside it,
alone and a few together, are taken by the schema exactly when
--apply --dry-run takes them in the folder the schema was made in.

Usage: schema_apply.py KVCONFIG FOLDER...; KV_SEED picks the random
objects (the seed is printed with every failure)."""
import json
import os
import random
import subprocess
import sys

import jsonschema

kvconfig, folders = sys.argv[1], sys.argv[2:]
seed = int(os.environ.get("KV_SEED", random.randrange(1 << 30)))
rng = random.Random(seed)


def rule_of(definition):
    """The field's own rule, without the value the folder's file holds."""
    for choice in definition.get("anyOf", []):
        if "const" not in choice:
            return choice
    return definition


def near(low, high, whole):
    """Values at and just past each bound."""
    step = 1 if whole else max(1e-3, abs(high - low) * 1e-4)
    inside = [low, high] + ([] if whole else [(low + high) / 2])
    return inside + [low - step, high + step]


def candidates(name, definition):
    rule = rule_of(definition)
    values = [None, "nonsense"]  # a value of another kind; None is null
    for choice in rule.get("anyOf", [rule]):
        kind = choice.get("type")
        if "enum" in choice:
            members = choice["enum"]
            values += members
            values += [m + d for m in members if isinstance(m, int) for d in (-1, 1)]
            values += [m.lower() if m.isupper() else m.upper() for m in members
                       if isinstance(m, str)]
        if "const" in choice:
            values += [choice["const"], choice["const"] + 1]
        if kind == "boolean":
            values += [True, False, "TRUE", 1]
        elif kind in ("integer", "number"):
            low, high = choice.get("minimum"), choice.get("maximum")
            if low is not None and high is not None:
                values += near(low, high, kind == "integer")
            values += [0, 1.5, "1", "inf"] if kind == "integer" else [0, 2.5, -1e6, "1"]
        elif kind == "string":
            most = choice.get("maxLength", 60)
            values += ["", "A", "AB", "abc", "A" * most, "A" * (most + 1), "A" * (most - 1) + "\\",
                       "C:\\" + "D" * (most - 3), "\u00e9", "\u20ac", "\u263a", "\x01", "a,b",
                       '"q"', "COM1", "COM2", "COM3", "com5", "COM6", "LPT1", "lpt3", "LPT4"]
    for example in definition.get("examples", []):
        values += [example, example.lower(), example + "  ", "X" + example]
    if name.endswith("Port"):
        values += list(range(-1, 7))
    return values


def pick(fields, values):
    names = rng.sample(fields, rng.choice([1, 2, 2, 3, 4]))
    return {n: rng.choice(values[n]) for n in names}


def apply_takes(folder, obj):
    done = subprocess.run([kvconfig, "--apply", "-", "--dry-run", "--json"], cwd=folder,
                          input=json.dumps(obj), capture_output=True, text=True)
    if done.returncode not in (0, 1):
        raise SystemExit(f"seed {seed}: --apply {json.dumps(obj)} ended {done.returncode}: "
                         f"{done.stdout}{done.stderr}")
    return done.returncode == 0, json.loads(done.stdout).get("message", "")


failures = []
taken = 0
for folder in folders:
    schema = json.loads(subprocess.run([kvconfig, "--schema"], cwd=folder, check=True,
                                       capture_output=True, text=True).stdout)
    # Every folder's schema has the same form: one is held to the draft
    # (which takes seconds for one of this size).
    if folder == folders[0]:
        jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    defs = schema["$defs"]
    fields = [n for n in defs if not n.startswith(("plain-", "whole-"))]
    values = {n: candidates(n, defs[n]) for n in fields}
    # Each value of each field alone, then random few together; of every
    # array one element alone.
    objects = []
    families = {}
    for n in fields:
        families.setdefault(n.split("[")[0], []).append(n)
    for family in families.values():
        n = rng.choice(family)
        objects += [{n: v} for v in values[n]]
    objects += [pick(fields, values) for _ in range(200)]
    # Where the two once disagreed.
    objects += [{"pointerPort": "COM2"}, {"plotterPort": "LPT1"}, {"viewType": 3},
                {"plotterPort": 7}, {"pointerButtons[2]": "A"}, {"functionKeys[3]": "A"},
                {"metric": True}, {"unitLabel": "xx"}, {"directoryPath1": "C:\\\u20ac"}]
    # The whole --print --json form takes the same.
    objects += [{"fields": {n: {"value": v} for n, v in pick(fields, values).items()}}
                for _ in range(30)]
    for obj in objects:
        schema_takes = validator.is_valid(obj)
        takes, message = apply_takes(folder, obj)
        taken += takes
        if schema_takes != takes:
            failures.append(f"{os.path.basename(folder)}: {json.dumps(obj)}: schema "
                            f"{'takes' if schema_takes else 'refuses'} it, --apply "
                            f"{'takes' if takes else 'refuses'} it ({message})")

print(f"seed {seed}: {taken} objects taken by both")
if failures:
    print(f"seed {seed} (KV_SEED={seed} repeats it): {len(failures)} disagreements", file=sys.stderr)
    print("\n".join(failures[:40]), file=sys.stderr)
    sys.exit(1)
