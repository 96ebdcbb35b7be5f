# cpack -G DEB makes one Debian package of the build: its control fields
# (the version --version prints, Depends from the shared libraries), the
# programs stripped, the manual pages, the demo package and the completion
# files in their places; unpacked into a scratch root, its programs run and
# kvconfig, without a message file, names the package's demo folder.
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
for path in usr/bin/kvconfig usr/bin/kvlauncher usr/bin/kvmain-demo \
  usr/share/man/man1/kvconfig.1 usr/share/man/man1/kvlauncher.1 usr/share/man/man1/kvmain-demo.1 \
  usr/share/kvconfig/demo/MSGKVCON usr/share/kvconfig/demo/READ.ME \
  usr/share/bash-completion/completions/kvconfig usr/share/bash-completion/completions/kvlauncher \
  usr/share/ansible/collections/ansible_collections/kvconfig/kvconfig/plugins/modules/kvconfig.py; do
  grep -qxF "./$path" <<<"$contents" || fail "the package lacks $path"
done

root=$scratch/root
dpkg -x "$deb" "$root"
for program in kvconfig kvlauncher kvmain-demo; do
  bin=$root/usr/bin/$program
  readelf -S "$bin" | grep -q '\.symtab' && fail "$program is not stripped"
  [ "$("$bin" --version)" = "$program $KV_VERSION" ] || fail "$program --version: $("$bin" --version)"
done
# In a terminal, in an empty folder: the message file is missing.
mkdir "$scratch/empty"
out=$(cd "$scratch/empty" && script -qec "$root/usr/bin/kvconfig" /dev/null </dev/null) || true
[[ $out == *"installed in $root/usr/share/kvconfig/demo"* ]] ||
  fail "kvconfig does not name the installed demo package: $out"
echo ok
