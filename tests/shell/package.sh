# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# cpack -G DEB makes one Debian package of the build: its control fields
# (the version --version prints, Depends from the shared libraries), the
# programs stripped, only kvconfig and kvlauncher on PATH, the compressed
# manual pages with the installed paths, the copyright file, the changelog,
# the demo package and the completion files in their places; unpacked into a
# scratch root, its programs run and kvconfig, without a message file, names
# the package's demo folder. A distribution's build (KV_DISTRIBUTION) also
# makes the debug symbols package, holding the DWARF of every program; the
# packages of both pass lintian without an error or a warning.
set -euo pipefail
: "${KV_BUILD:?}" "${KV_SOURCE:?}" "${KV_VERSION:?}"
for tool in cpack dpkg-deb dpkg-shlibdeps readelf script; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed: the package is not checked"
    exit 0
  fi
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kvpkg.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$KV_BUILD" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) ||
  fail "cpack failed: $(cat "$scratch/cpack.log")"
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "not one package: ${debs[*]}"
deb=${debs[0]}
distribution=false
grep -q '^KV_DISTRIBUTION:BOOL=ON' "$KV_BUILD/CMakeCache.txt" && distribution=true

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kvconfig ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$KV_VERSION" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
[[ $(field Depends) == *libc6* ]] || fail "Depends not computed: $(field Depends)"
[[ $(field Depends) == *libtinfo6* || $(field Depends) == *libncursesw6* ]] ||
  fail "Depends lacks the terminal library: $(field Depends)"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in usr/bin/kvconfig usr/bin/kvlauncher usr/lib/kvconfig/kvmain-demo \
  usr/share/man/man1/kvconfig.1.gz usr/share/man/man1/kvlauncher.1.gz \
  usr/share/man/man1/kvmain-demo.1.gz usr/share/doc/kvconfig/copyright \
  usr/share/doc/kvconfig/changelog.gz \
  usr/share/kvconfig/demo/MSGKVCON usr/share/kvconfig/demo/READ.ME \
  usr/share/bash-completion/completions/kvconfig usr/share/bash-completion/completions/kvlauncher \
  usr/share/ansible/collections/ansible_collections/kvconfig/kvconfig/plugins/modules/kvconfig.py; do
  grep -qxF "./$path" <<<"$contents" || fail "the package lacks $path"
done
on_path=$(grep '^\./usr/bin/.' <<<"$contents" | sort | tr '\n' ' ')
[ "$on_path" = "./usr/bin/kvconfig ./usr/bin/kvlauncher " ] || fail "on PATH: $on_path"

root=$scratch/root
dpkg -x "$deb" "$root"
for bin in usr/bin/kvconfig usr/bin/kvlauncher usr/lib/kvconfig/kvmain-demo; do
  program=${bin##*/}
  # grep reads all of readelf's answer: one that stopped early would end
  # readelf by SIGPIPE, which pipefail would take for no match.
  grep -E '\.(symtab|debug_info|comment) ' <(readelf -S "$root/$bin") >/dev/null &&
    fail "$program keeps symbols, debug information or .comment"
  [ "$("$root/$bin" --version)" = "$program $KV_VERSION" ] ||
    fail "$program --version: $("$root/$bin" --version)"
done
# The manual pages name where the build's prefix puts things (/usr in the
# distribution builds, which configure it so).
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$KV_BUILD/CMakeCache.txt")
zgrep -qF "$prefix/lib/kvconfig/kvmain\\-demo" "$root/usr/share/man/man1/kvmain-demo.1.gz" ||
  fail "kvmain-demo.1 does not name $prefix/lib/kvconfig/kvmain-demo"
zgrep -qF "$prefix/share/kvconfig/demo" "$root/usr/share/man/man1/kvconfig.1.gz" ||
  fail "kvconfig.1 does not name $prefix/share/kvconfig/demo"
[[ $(zcat "$root/usr/share/doc/kvconfig/changelog.gz") == "kvconfig ($KV_VERSION) "* ]] ||
  fail "the changelog's first entry is not of $KV_VERSION"

if $distribution; then
  # Linked as a distribution links: the C++ runtime and the C library shared.
  needed() { readelf -d "$root/$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' '; }
  for bin in usr/bin/kvconfig usr/lib/kvconfig/kvmain-demo; do
    [[ $(needed "$bin") == *libstdc++.so.6* ]] || fail "$bin embeds the C++ runtime: $(needed "$bin")"
  done
  [[ $(needed usr/bin/kvlauncher) == *libc.so.6* ]] || fail "kvlauncher is linked statically"
  # Every program's DWARF in the debug symbols package, by its build ID.
  ddebs=("$scratch"/out/*-dbgsym_*.ddeb)
  [ -f "${ddebs[0]}" ] || fail "no debug symbols package: $(ls "$scratch/out")"
  dpkg -x "${ddebs[0]}" "$scratch/dbgsym"
  for bin in usr/bin/kvconfig usr/bin/kvlauncher usr/lib/kvconfig/kvmain-demo; do
    id=$(readelf -n "$root/$bin" | sed -n 's/.*Build ID: \([0-9a-f]*\)/\1/p')
    debug=$scratch/dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
    [ -n "$id" ] && [ -f "$debug" ] || fail "no debug file for $bin (build ID '$id')"
    grep '\.debug_info ' <(readelf -S "$debug" 2>/dev/null) >/dev/null || fail "the debug file of $bin has no DWARF"
  done
  (cd "$scratch/dbgsym" && md5sum --quiet -c <(dpkg-deb -I "${ddebs[0]}" md5sums)) ||
    fail "the debug symbols package's md5sums do not match its files"
fi
# Both builds' packages pass lintian (the default one's static kvlauncher
# by the override it ships).
if command -v lintian >/dev/null; then
  packages=("$deb")
  $distribution && packages+=("${ddebs[0]}")
  # Errors and warnings fail; information tags are listed.
  tags=$(lintian --fail-on error,warning --info --display-info "${packages[@]}" 2>/dev/null) ||
    fail "lintian: $(grep -E "^[EW]: " <<<"$tags" || echo "$tags")"
  problems=$(grep -E '^[EW]: ' <<<"$tags" || true)
  [ -z "$problems" ] || fail "lintian: $problems"
  grep -E '^[IX]: ' <<<"$tags" | sed 's/^/lintian: /' || true
else
  echo "lintian is not installed: the package is not checked by it"
fi
# Without the tools that find the programs and compute Depends, cpack
# refuses, naming the Debian package to install, rather than making a
# package that depends on nothing. Each is hidden in a private mount
# namespace by a file of its name that may not be run.
if [ "$(id -u)" = 0 ] && command -v unshare >/dev/null; then
  : >"$scratch/not-a-program"
  for hidden in "dpkg-shlibdeps dpkg-dev" "file file"; do
    read -r tool package <<<"$hidden"
    status=0
    (cd "$KV_BUILD" && unshare -m sh -c 'mount --bind "$1" "$(command -v "$2")" && exec cpack -G DEB -B "$3"' \
      sh "$scratch/not-a-program" "$tool" "$scratch/without-$tool") >"$scratch/cpack.log" 2>&1 || status=$?
    [ "$status" != 0 ] || fail "cpack made a package without $tool"
    grep -qF "(Debian package $package)" <(tr '\n' ' ' <"$scratch/cpack.log" | tr -s ' ') ||
      fail "cpack without $tool does not name $package: $(cat "$scratch/cpack.log")"
  done
else
  echo "not root: cpack without dpkg-shlibdeps or file is not checked"
fi
# In a terminal, in an empty folder: the message file is missing.
mkdir "$scratch/empty"
out=$(cd "$scratch/empty" && script -qec "$root/usr/bin/kvconfig" /dev/null </dev/null) || true
[[ $out == *"installed in $root/usr/share/kvconfig/demo"* ]] ||
  fail "kvconfig does not name the installed demo package: $out"
echo ok
