#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# Checks the formatting of the C++ files (scripts/check-format.sh) and the
# scripts (shellcheck), then builds everything and runs every test, once in
# a normal build and once under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang; the fuzz
# targets come from the same objects and run for a short time), then builds
# the programs as packagers do: Release with GCC, and the distribution's
# build (KV_DISTRIBUTION) in Debug with clang and in RelWithDebInfo with GCC,
# whose packages lintian passes. Warnings are errors in every build here.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh" test
"$here/scripts/make-messages.sh" "$here/build-check-MSGKVCON.tmp"
if ! cmp -s "$here/build-check-MSGKVCON.tmp" "$here/demo/MSGKVCON"; then
  rm -f "$here/build-check-MSGKVCON.tmp"
  echo "demo/MSGKVCON is not up to date with demo/messages: run scripts/make-messages.sh" >&2
  exit 1
fi
rm -f "$here/build-check-MSGKVCON.tmp"
# Every file says its licence and copyright, in itself or in .reuse/dep5.
(cd "$here" && reuse lint >/dev/null) || { (cd "$here" && reuse lint) >&2; exit 1; }
jobs=$(nproc)
# Many tests wait on a terminal or a child most of the time: twice as many
# at once as there are cores keeps the cores busy (tried on 2 cores under
# load, with repeats, without a failure).
test_jobs=$((jobs * 2))
. "$here/scripts/sanitize-options.sh"
step() {
  echo "test.sh: $* ($(date +%T))"
}

step "formatting of the C++ files, and the shell scripts"
"$here/scripts/check-format.sh"
shellcheck "$here"/scripts/*.sh

step "normal build and its tests"
# The tests are built whatever an earlier configure left in the cache
# (KV_TESTS is the older name of BUILD_TESTING).
"$here/scripts/build.sh" "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -UKV_TESTS \
  -DBUILD_TESTING=ON -DKV_WERROR=ON
(cd "$here/build" && ctest --output-on-failure --no-tests=error -j "$test_jobs")

step "sanitizer build and its tests"
"$here/scripts/build.sh" "$here/build-sanitize" "${KV_SANITIZE_OPTIONS[@]}"
(cd "$here/build-sanitize" && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure \
  --no-tests=error -j "$test_jobs")

step "fuzz targets"
KV_FUZZ_BUILD=$here/build-sanitize "$here/scripts/fuzz.sh" short

# The builds of packagers, without tests, so that no build type breaks unseen.
step "Release build with GCC"
CC=gcc CXX=g++ "$here/scripts/build.sh" "$here/build-release-gcc" -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_TESTING=OFF -DKV_WERROR=ON
step "Debug build with clang, as a distribution builds"
CC=clang CXX=clang++ "$here/scripts/build.sh" "$here/build-debug-clang" -DCMAKE_BUILD_TYPE=Debug \
  -DBUILD_TESTING=OFF -DKV_WERROR=ON -DKV_DISTRIBUTION=ON -DCMAKE_INSTALL_PREFIX=/usr
step "the distribution's package build with GCC"
CC=gcc CXX=g++ "$here/scripts/build.sh" "$here/build-distribution" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBUILD_TESTING=OFF -DKV_WERROR=ON -DKV_DISTRIBUTION=ON -DCMAKE_INSTALL_PREFIX=/usr
step "shared libraries of the packagers' builds, and the distribution builds' packages"
for build in build-release-gcc build-debug-clang build-distribution; do
  KV_BUILD="$here/$build" bash "$here/tests/shell/shared_libraries.sh"
done
# lintian passes the packages (and with them the hardening of both
# compilers, the Debug build's -Og keeping the fortified calls), the default
# build's too.
for build in build-release-gcc build-debug-clang build-distribution; do
  KV_BUILD="$here/$build" KV_SOURCE="$here" \
    KV_VERSION="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$here/$build/CMakeCache.txt")" \
    bash "$here/tests/shell/package.sh"
done
step "the distribution's package again, from another folder: the same bytes"
CC=gcc CXX=g++ "$here/scripts/build.sh" "$here/build-distribution-again" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DKV_WERROR=ON -DKV_DISTRIBUTION=ON \
  -DCMAKE_INSTALL_PREFIX=/usr
epoch=$(git -C "$here" log -1 --format=%ct 2>/dev/null || date +%s)
for build in build-distribution build-distribution-again; do
  rm -rf "${here:?}/$build/reproducible"
  (cd "$here/$build" && SOURCE_DATE_EPOCH=$epoch cpack -G DEB -B "$here/$build/reproducible" >/dev/null)
done
for package in "$here"/build-distribution/reproducible/*.*deb; do
  cmp "$package" "$here/build-distribution-again/reproducible/${package##*/}" ||
    { echo "test.sh: ${package##*/} differs from build to build" >&2; exit 1; }
done
step "done"
