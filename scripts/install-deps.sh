#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# Installs the Debian packages that are missing: install-deps.sh build
# installs what building and running the programs need (scripts/deps-build.txt),
# install-deps.sh test also what the tests add (scripts/deps-test.txt).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
case "${1:-}" in
  build) lists=("$here/deps-build.txt") ;;
  test) lists=("$here/deps-build.txt" "$here/deps-test.txt") ;;
  *)
    echo "usage: install-deps.sh build|test" >&2
    exit 2
    ;;
esac
missing=()
while read -r pkg; do
  [ -z "$pkg" ] && continue
  case "$pkg" in \#*) continue ;; esac
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done < <(cat "${lists[@]}")
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
