# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT
"""The README's sessions (indented blocks of "$ command" lines, each followed
by what it shows) run in a copy of the demo package at HOME/kv-demo, as the
README's /home/me/kv-demo, and held to their output. A line "..." stands for
any lines, and a line ending in ", ..." for any line it begins. A session
that begins with kvconfig --set runs where the defaults were saved (start.sh
left without a choice); any other where choices 1 and 2 were saved
(COL320.SCN, the serial mouse).

    readme_sessions.py README BUILD SOURCE SCRATCH
"""
import os
import re
import shutil
import subprocess
import sys

readme, build, source, scratch = sys.argv[1:5]


def sessions(text):
    block = []
    for line in text.splitlines() + [""]:
        if line.startswith("    ") and (block or line.startswith("    $ ")):
            block.append(line[4:])
            continue
        if block:
            yield block
        block = []


def parse(block):
    result = []
    for line in block:
        if line.startswith("$ "):
            result.append((line[2:], []))
        else:
            result[-1][1].append(line)
    return result


def matches(expected, shown):
    if not expected:
        return not shown
    head = expected[0]
    if head.strip() == "...":
        return any(matches(expected[1:], shown[i:]) for i in range(len(shown) + 1))
    if not shown:
        return False
    if head.endswith(", ..."):
        ok = shown[0].startswith(head[:-3])
    else:
        ok = shown[0] == head
    return ok and matches(expected[1:], shown[1:])


failures = []
count = 0
for number, block in enumerate(sessions(open(readme).read())):
    count += 1
    home = os.path.join(scratch, f"home{number}")
    work = os.path.join(home, "kv-demo")
    os.makedirs(os.path.join(home, "bin"))
    shutil.copytree(os.path.join(source, "demo"), work,
                    ignore=lambda d, names: [n for n in names if n.endswith(".md") or
                                             os.path.isdir(os.path.join(d, n))])
    shutil.copy(os.path.join(build, "demo/kvmain/kvmain-demo"), os.path.join(work, "KVMAIN.EXE"))
    for program in ("kvconfig", "kvlauncher"):
        os.symlink(os.path.join(build, program), os.path.join(home, "bin", program))
    env = dict(os.environ, HOME=home, PATH=os.path.join(home, "bin") + ":" + os.environ["PATH"])
    commands = parse(block)
    if commands[0][0].startswith("kvconfig --set"):
        ready = ["arcSides=16"]
    else:
        ready = ["displayDriver=COL320.SCN", "pointerName=Two-button serial mouse", "pointerPort=0"]
    subprocess.run(["kvconfig", "--set"] + ready, cwd=work, env=env, check=True,
                   stdout=subprocess.DEVNULL)
    # One shell for the session, so that "echo $?" sees the command before.
    script = ""
    for index, (command, _) in enumerate(commands):
        script += f"{command}\ns=$?; echo '@@{index}'; (exit $s)\n"
    run = subprocess.run(["bash", "-c", script], cwd=work, env=env, text=True,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    parts = re.split(r"^@@\d+\n", run.stdout, flags=re.M)
    for index, (command, expected) in enumerate(commands):
        shown = parts[index].replace(home, "/home/me").splitlines() if index < len(parts) else []
        if not matches(expected, shown):
            failures.append(f"$ {command}\n  README:\n    " + "\n    ".join(expected) +
                            "\n  shown:\n    " + "\n    ".join(shown))
if count == 0:
    failures.append("no sessions found in the README")
for failure in failures:
    print("FAIL:", failure, file=sys.stderr)
sys.exit(1 if failures else 0)
