#!/usr/bin/env bash
# Builds everything and runs every test, once in a normal build and once
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
"$here/scripts/make-messages.sh" "$here/build-check-MSGKVCON.tmp"
if ! cmp -s "$here/build-check-MSGKVCON.tmp" "$here/demo/MSGKVCON"; then
  rm -f "$here/build-check-MSGKVCON.tmp"
  echo "demo/MSGKVCON is not up to date with demo/messages: run scripts/make-messages.sh" >&2
  exit 1
fi
rm -f "$here/build-check-MSGKVCON.tmp"
jobs=$(nproc)
"$here/scripts/build.sh" "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd "$here/build" && ctest --output-on-failure -j "$jobs")
"$here/scripts/build.sh" "$here/build-asan" -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON
(cd "$here/build-asan" && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$jobs")
"$here/scripts/fuzz.sh" short
