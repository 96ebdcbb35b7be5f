#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# Builds the fuzz targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs all of them at once for a bounded time; fails when any of them
# finds a crash, a broken check, a leak or a hang.
#
#   scripts/fuzz.sh short                 about 20 seconds a target
#   scripts/fuzz.sh long SECONDS [RUNS]   SECONDS a target, or RUNS executions if fewer
#
# The corpora grown and the logs stay in a directory under /tmp (printed at
# the end; a short run that finds nothing removes it); the seeds in
# fuzz/corpus are only read. The build is the sanitizer build of
# scripts/test.sh (build-sanitize); KV_FUZZ_BUILD names another build
# directory, KV_FUZZ_TARGETS a subset of the targets.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

mode=${1:-short}
runs=-1
case "$mode" in
  short) seconds=20 ;;
  long)
    seconds=${2:?usage: scripts/fuzz.sh long SECONDS [RUNS]}
    runs=${3:--1}
    ;;
  *)
    echo "usage: scripts/fuzz.sh short | long SECONDS [RUNS]" >&2
    exit 2
    ;;
esac

build=${KV_FUZZ_BUILD:-$here/build-sanitize}
. "$here/scripts/sanitize-options.sh"
cmake -G Ninja -S "$here" -B "$build" "${KV_SANITIZE_OPTIONS[@]}" >/dev/null
targets=()
if [ -n "${KV_FUZZ_TARGETS:-}" ]; then
  read -ra targets <<<"$KV_FUZZ_TARGETS"
else
  for source in "$here"/fuzz/*_fuzz.cpp; do
    name=${source##*/}
    targets+=("${name%_fuzz.cpp}")
  done
fi
ninja -C "$build" "${targets[@]/#/fuzz/fuzz_}" >/dev/null

# The targets change into scratch directories of their own, so every path
# handed to them is absolute. Their scratch files go to a memory file system
# where there is one: the configuration save syncs to disk on every run.
work=$(mktemp -d /tmp/kvfuzz-"$mode"-XXXXXX)
scratch=/tmp
if [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch=/dev/shm; fi

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$work/$t/corpus" "$work/$t/artifacts"
  TMPDIR=$scratch ASAN_OPTIONS=detect_leaks=1 "$build/fuzz/fuzz_$t" \
    -max_total_time="$seconds" -runs="$runs" -timeout=10 -rss_limit_mb=4096 \
    -dict="$here/fuzz/pieces.dict" -artifact_prefix="$work/$t/artifacts/" \
    -print_final_stats=1 "$work/$t/corpus" "$here/fuzz/corpus/$t" >"$work/$t/log" 2>&1 &
  pids+=("$!")
done

failed=0
i=0
for t in "${targets[@]}"; do
  status=0
  wait "${pids[$i]}" || status=$?
  i=$((i + 1))
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t/log" | tail -n 1)
  if [ "$status" -eq 0 ]; then
    printf '%-20s ok      %12s executions\n' "$t" "${executions:-?}"
  else
    failed=1
    printf '%-20s FAILED  %12s executions  (exit %s)\n' "$t" "${executions:-?}" "$status"
    grep -E 'ERROR|check failed|SUMMARY|Test unit written' "$work/$t/log" | head -n 8 | sed 's/^/    /'
  fi
done
if [ "$mode" = short ] && [ "$failed" -eq 0 ]; then
  rm -rf "$work"
else
  echo "logs and corpora: $work"
fi
exit "$failed"
