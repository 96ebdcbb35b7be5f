#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# The long run of the kill test of saves in place: KVCONFIG.FIL with a second
# hard link, kvconfig --set killed at random moments, a reader after each
# kill. Usage: bash scripts/kill_loop.sh [rounds] (default 1000), after a
# build in build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
KV_KILL_ROUNDS=${1:-1000} KV_BUILD="$root/build" KV_SOURCE="$root" \
  exec bash "$root/tests/e2e/config_kill_in_place.sh"
