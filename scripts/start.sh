#!/usr/bin/env bash
# Builds the programs, then runs CONFIG on the bundled demo package in a
# working copy outside the source tree (made on the first run and kept, so a
# saved configuration is there the next time). When CONFIG ends with a saved
# configuration, LAUNCHER starts the package's stand-in main program there.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=${KV_DEMO_DIR:-$HOME/kv-demo}
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TESTS=OFF
if [ ! -d "$work" ]; then
  mkdir -p "$work"
  find "$here/demo" -maxdepth 1 -type f ! -name '*.md' -exec cp {} "$work/" \;
  echo "Made the demo working copy $work"
fi
cp "$here/build/demo/kvmain/kvmain-demo" "$work/KVMAIN.EXE"
cd "$work"
before=$(stat -c %y.%s KVCONFIG.FIL 2>/dev/null || echo none)
status=0
"$here/build/config" "$@" || status=$?
after=$(stat -c %y.%s KVCONFIG.FIL 2>/dev/null || echo none)
if [ $status -eq 0 ] && [ "$after" != none ] && [ "$after" != "$before" ]; then
  exec "$here/build/launcher"
fi
exit $status
