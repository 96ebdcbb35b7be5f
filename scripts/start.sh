#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# Builds the programs, then runs CONFIG on the bundled demo package in a
# working copy outside the source tree (~/kv-demo, or the folder that
# KV_DEMO_DIR names). The folder may be new, empty or partly filled: each
# demo file that is missing is copied in, and no file that is there is ever
# replaced. The arguments go to CONFIG. When CONFIG ends with a saved
# configuration, LAUNCHER starts the package's stand-in main program there.
#
# KV_PREBUILT=DIR uses the programs already built in DIR instead of
# installing and building (the end-to-end tests do).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=${KV_DEMO_DIR:-$HOME/kv-demo}

say() { echo "start.sh: $*"; }
die() {
  say "$*" >&2
  exit 1
}

# Two starts at once in one clone build one after the other, on a lock on
# the build folder: the second waits and then finds the programs made.
lock_build() {
  command -v flock >/dev/null || die "flock is not installed; install the util-linux package with apt-get"
  exec 9>>"$1/.start.lock" || die "cannot make the lock file in $1"
  if ! flock -n 9; then
    say "waiting for another start.sh to finish building in $1 ..."
    flock 9
  fi
}

if [ -n "${KV_PREBUILT:-}" ]; then
  build=$KV_PREBUILT
  lock_build "$build"
else
  build=$here/build
  mkdir -p "$build"
  lock_build "$build"
  log=$build/start.log
  if ! "$here/scripts/install-deps.sh" build >"$log" 2>&1; then
    die "could not install the packages that scripts/deps-build.txt lists; the messages are in $log"
  fi
  for tool in cmake c++; do
    command -v "$tool" >/dev/null || die "$tool is not installed; run scripts/install-deps.sh build or install it with apt-get"
  done
  say "building the programs in $build ..."
  if ! "$here/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >>"$log" 2>&1; then
    die "the build failed; the compiler's messages are in $log"
  fi
fi
for program in kvconfig kvlauncher demo/kvmain/kvmain-demo; do
  [ -x "$build/$program" ] || die "$build/$program is missing; the build did not make it"
done
exec 9>&-

[ -e "$work" ] && [ ! -d "$work" ] && die "$work is not a folder; set KV_DEMO_DIR to a folder"
mkdir -p "$work" || die "cannot make the folder $work"

# The demo files that are not there yet; nothing that is there is replaced.
added=()
offered=0
demo_added=0
for file in "$here"/demo/*; do
  name=$(basename "$file")
  [ -f "$file" ] || continue
  case "$name" in *.md) continue ;; esac
  offered=$((offered + 1))
  [ -e "$work/$name" ] && continue
  cp "$file" "$work/$name" || die "cannot copy $name into $work"
  added+=("$name")
  demo_added=$((demo_added + 1))
done
# The stand-in main program is this build's: a copy of an older one is
# brought up to date, a KVMAIN.EXE of any other kind is left alone.
if [ ! -e "$work/KVMAIN.EXE" ]; then
  cp "$build/demo/kvmain/kvmain-demo" "$work/KVMAIN.EXE"
  added+=(KVMAIN.EXE)
elif grep -qa KVMAIN_DEMO_PLAN "$work/KVMAIN.EXE" &&
  ! cmp -s "$build/demo/kvmain/kvmain-demo" "$work/KVMAIN.EXE"; then
  cp "$build/demo/kvmain/kvmain-demo" "$work/KVMAIN.EXE"
fi
if [ ${#added[@]} -eq 0 ]; then
  say "the demo package in $work is complete; nothing was added"
elif [ "$demo_added" -eq "$offered" ]; then
  say "copied the demo package (${#added[@]} files) into $work"
else
  say "added to $work: ${added[*]}"
fi

cd "$work"
before=$(stat -c %y.%s KVCONFIG.FIL 2>/dev/null || echo none)
status=0
"$build/kvconfig" "$@" || status=$?
after=$(stat -c %y.%s KVCONFIG.FIL 2>/dev/null || echo none)
if [ $status -eq 0 ] && [ "$after" != none ] && [ "$after" != "$before" ]; then
  # A configuration saved before its drivers were chosen: the launcher's
  # own check names what is missing, and the launcher is not started into
  # that error.
  missing=$("$build/kvlauncher" --check 2>/dev/null | sed -n 's/^[a-z ]*: \(no .* is configured; .*\)$/\1/p' || true)
  if [ -n "$missing" ]; then
    say "the configuration is saved in $work/KVCONFIG.FIL, but the launcher is not started:"
    while IFS= read -r line; do say "$line"; done <<<"$missing"
    exit 1
  fi
  say "the configuration is saved in $work/KVCONFIG.FIL; the launcher starts now"
  exec "$build/kvlauncher"
fi
if [ $status -eq 0 ]; then
  say "no configuration was saved; the launcher is not started"
else
  say "kvconfig ended with status $status; the launcher is not started"
fi
exit $status
