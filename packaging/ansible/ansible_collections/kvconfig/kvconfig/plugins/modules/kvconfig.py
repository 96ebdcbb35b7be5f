# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT
"""The kvconfig module: KVCONFIG.FIL of a package folder through kvconfig --apply."""

from __future__ import annotations

DOCUMENTATION = r"""
module: kvconfig
short_description: Set fields of KVCONFIG.FIL with kvconfig --apply
version_added: "1.0.0"
description:
  - Sets fields of the C(KVCONFIG.FIL) of a package folder as C(kvconfig --apply) does, with
    the program's own rules; all the fields or none.
  - The fields the screens edit follow C(kvconfig --set)'s rules, devices are chosen by the
    names their selection screens list, the fields that follow a choice must agree with it
    or be left out. C(kvconfig --list) names the fields and what each takes;
    C(kvconfig --schema) gives a JSON Schema of what the folder takes.
  - Reports C(changed) only when the file would be written (or created).
  - A refused value fails the task with the program's reason as C(msg), and nothing is
    written.
options:
  path:
    description:
      - The package folder, which holds C(KVCONFIG.FIL) (or will) and the driver and list
        files the device choices are looked up in.
    type: path
    required: true
  settings:
    description:
      - The fields to set, by the names C(kvconfig --print) shows, with JSON values (C(true),
        C(24), C(0.5), C("COL640.SCN")).
      - Fields left out keep their values.
    type: dict
  config:
    description:
      - A whole configuration, as C(kvconfig --print --json) gives it (or a plain object of
        fields), as a dict or a JSON text.
    type: raw
  backup:
    description:
      - Keep a copy of C(KVCONFIG.FIL) as it was, with a timestamp in its name, before it
        is replaced.
    type: bool
    default: false
  executable:
    description:
      - The kvconfig program to run; by default C(kvconfig) on C(PATH).
    type: path
notes:
  - Check mode runs C(kvconfig --apply - --dry-run --json), which makes every check a real
    run makes and writes nothing.
  - Diff mode shows each changed field before and after, as C(kvconfig --print) shows its
    value.
requirements:
  - kvconfig on the managed machine
author:
  - The kvconfig authors
"""

EXAMPLES = r"""
- name: Drawing defaults
  kvconfig.kvconfig.kvconfig:
    path: /opt/kv
    settings:
      arcSides: 24
      gridSize: 0.5
      snapGrid: true
    backup: true

- name: A display driver and a serial mouse on COM2
  kvconfig.kvconfig.kvconfig:
    path: /opt/kv
    settings:
      displayDriver: COL640.SCN
      pointerName: Two-button serial mouse
      pointerPort: COM2

- name: The configuration of a reference machine, whole
  kvconfig.kvconfig.kvconfig:
    path: /opt/kv
    config: "{{ lookup('ansible.builtin.file', 'reference.json') }}"
"""

RETURN = r"""
changed_fields:
  description: The fields whose values change, in file order.
  returned: success
  type: list
  elements: str
  sample: [arcSides, gridSize]
changes:
  description: Each changed field with its value before and after, as kvconfig --print shows it.
  returned: success
  type: list
  elements: dict
  sample: [{field: arcSides, before: "16", after: "24"}]
result:
  description: C(saved), C(created) or C(unchanged) (nothing written); in check mode what a
    real run would do.
  returned: success
  type: str
  sample: saved
message:
  description: The program's own answer line.
  returned: always
  type: str
  sample: KVCONFIG.FIL saved, changed arcSides
backup_file:
  description: The copy of the file as it was, when backup is set and the file was replaced.
  returned: changed and backup
  type: str
field:
  description: The field refused, when a value is refused.
  returned: failure
  type: str
rule:
  description: The rule that refused it.
  returned: failure
  type: str
"""

import json
import os

from ansible.module_utils.basic import AnsibleModule

FILE_NAME = "KVCONFIG.FIL"


def run_apply(module, program, folder, payload, dry_run):
    """kvconfig --apply - --json (--dry-run): its status and its one JSON answer."""
    command = [program, "--apply", "-", "--json"] + (["--dry-run"] if dry_run else [])
    status, out, err = module.run_command(command, cwd=folder, data=payload, binary_data=True,
                                          environ_update={"LC_ALL": "C.UTF-8"})
    try:
        answer = json.loads(out)
    except ValueError:
        module.fail_json(msg="kvconfig gave no JSON answer (status %d): %s" %
                         (status, (err or out).strip()), rc=status)
    if status == 1 and answer.get("refused"):
        module.fail_json(msg=answer.get("message", err.strip()), field=answer.get("field"),
                         value=answer.get("value"), rule=answer.get("rule"), rc=status)
    if status != 0:
        module.fail_json(msg=answer.get("message", err.strip()), rc=status)
    return answer


def config_file(folder):
    """The file kvconfig replaces as KVCONFIG.FIL, or None: the exact spelling, else the
    first regular file in byte order whose name differs from it only in ASCII case, as the
    program matches names (a package copied from DOS media may hold kvconfig.fil)."""
    exact = os.path.join(folder, FILE_NAME)
    if os.path.isfile(exact):
        return exact
    wanted = FILE_NAME.encode("ascii")
    for name in sorted(os.listdir(os.fsencode(folder))):
        path = os.path.join(os.fsencode(folder), name)
        if name.upper() == wanted and os.path.isfile(path):
            return os.fsdecode(path)
    return None


def shown(changes, side):
    return "".join("%s %s\n" % (c["field"], c[side]) for c in changes)


def main():
    module = AnsibleModule(
        argument_spec=dict(
            path=dict(type="path", required=True),
            settings=dict(type="dict"),
            config=dict(type="raw"),
            backup=dict(type="bool", default=False),
            executable=dict(type="path"),
        ),
        mutually_exclusive=[("settings", "config")],
        required_one_of=[("settings", "config")],
        supports_check_mode=True,
    )
    folder = module.params["path"]
    if not os.path.isdir(folder):
        module.fail_json(msg="%s is not a folder" % folder)
    program = module.params["executable"] or module.get_bin_path("kvconfig", required=True)

    fields = module.params["settings"]
    if fields is None:
        fields = module.params["config"]
        if isinstance(fields, str):
            try:
                fields = json.loads(fields)
            except ValueError as error:
                module.fail_json(msg="config is not JSON: %s" % error)
        if not isinstance(fields, dict):
            module.fail_json(msg="config is not one JSON object")
    payload = json.dumps(fields).encode("utf-8")

    # Every check of a real run first; nothing is written.
    answer = run_apply(module, program, folder, payload, dry_run=True)
    changed = answer.get("result") != "unchanged"
    backup_file = None
    if changed and not module.check_mode:
        target = config_file(folder)
        if module.params["backup"] and target is not None:
            backup_file = module.backup_local(target)
        answer = run_apply(module, program, folder, payload, dry_run=False)
        changed = answer.get("result") != "unchanged"

    changes = answer.get("changes", [])
    outcome = dict(changed=changed, result=answer.get("result"), message=answer.get("message"),
                   changed_fields=answer.get("changed", []), changes=changes)
    if backup_file:
        outcome["backup_file"] = backup_file
    if module._diff:
        where = os.path.join(folder, FILE_NAME)
        outcome["diff"] = dict(before=shown(changes, "before"), after=shown(changes, "after"),
                               before_header=where, after_header=where)
    module.exit_json(**outcome)


if __name__ == "__main__":
    main()
