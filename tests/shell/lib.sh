# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What the shell tests start with, sourced with the scratch folder's name:
# the build and the source named, a scratch folder that goes on any exit,
# fail, and a copy of the demo package without its message file (the
# commands read none).
: "${KV_BUILD:?}" "${KV_SOURCE:?}"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/${1:-kvshell}.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

copy_demo() {  # into the folder given
  local f
  for f in "$KV_SOURCE"/demo/*; do
    if [ -f "$f" ] && [ "${f##*/}" != MSGKVCON ]; then cp "$f" "$1/"; fi
  done
}
