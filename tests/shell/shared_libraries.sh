# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# kvconfig loads only the shared libraries it calls, the terminal
# description library and the C library (the C++ runtime is linked in, and
# neither ncursesw nor the maths library is needed), and kvlauncher none:
# each further library costs every start its loading. A build with the
# shared C++ runtime (KV_STATIC_RUNTIME=OFF) may also load the runtime's
# own; a sanitizer build is not checked. A distribution's build
# (KV_DISTRIBUTION) links both against the shared C library and C++ runtime. Also run on the packagers' builds
# by scripts/test.sh, with KV_BUILD naming their folders.
set -euo pipefail
: "${KV_BUILD:?}"
if ! command -v readelf >/dev/null; then
  echo "readelf is not installed: the libraries are not checked"
  exit 0
fi
fail() { echo "FAIL: $*" >&2; exit 1; }
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | tr '\n' ' '; }

if grep -q '^KV_SANITIZE:BOOL=ON' "$KV_BUILD/CMakeCache.txt"; then
  echo "a sanitizer build: the libraries are not checked"
  exit 0
fi
config=$(needed "$KV_BUILD/kvconfig")
# The dynamic loader is named by some of the linked-in runtime's symbols; it
# is there for every dynamic program anyway.
allowed=" libc.so.6 libtinfo.so.6 "
if [[ $config == *libstdc++* ]]; then allowed+="libstdc++.so.6 libm.so.6 libgcc_s.so.1 "; fi
for library in $config; do
  [[ $library == ld-* ]] && continue
  [[ $allowed == *" $library "* ]] || fail "kvconfig loads $library (all it loads: $config)"
done
launcher=$(needed "$KV_BUILD/kvlauncher")
if grep -q '^KV_DISTRIBUTION:BOOL=ON' "$KV_BUILD/CMakeCache.txt"; then
  [[ $config == *libstdc++.so.6* ]] || fail "kvconfig embeds the C++ runtime: $config"
  [[ $launcher == *libc.so.6* ]] || fail "kvlauncher is not linked against the shared C library"
  echo "kvconfig loads: $config; kvlauncher: $launcher"
  exit 0
fi
[ -z "$launcher" ] || fail "kvlauncher loads shared libraries: $launcher"
echo "kvconfig loads: $config; kvlauncher: none"
