#!/usr/bin/env bash
# package_test.sh <build folder>
# The Debian package as ./run deb makes it: lintian finds no error and no warning in it; it
# depends on what dpkg-shlibdeps finds the programs need and on systemd's sysusers and tmpfiles,
# and only recommends SDL2, which only the window module needs; it holds the installed system's
# files under /usr with the door units off, and maintainer scripts that make the account and the
# folder and leave the applications on removal.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

(cd "$build" && cpack -B "$work" >/dev/null)
deb=$(ls "$work"/kuv-pack_*_"$(dpkg --print-architecture)".deb)
findings=$(lintian --fail-on error,warning "$deb" 2>&1) ||
  fail "lintian: $(grep -v '^running with root' <<<"$findings")"

depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *"libc6 (>= "* ]] || fail "Depends has no libc6: $depends"
[[ $depends == *"systemd | systemd-standalone-sysusers"* ]] || fail "Depends: $depends"
[[ $depends != *sdl* && $depends != *SDL* ]] || fail "Depends names SDL2: $depends"
[ "$(dpkg-deb -f "$deb" Recommends)" = "libsdl2-2.0-0" ] || fail "Recommends is not SDL2"

files=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for file in ./usr/bin/applygen ./usr/lib/kuv/kuv_window.so ./usr/share/kuv/1194aotm.kuv \
            ./usr/share/man/man1/applygen.1.gz ./usr/lib/systemd/system/kuv-applygen.socket \
            ./usr/lib/sysusers.d/kuv.conf ./usr/lib/tmpfiles.d/kuv.conf \
            ./usr/share/doc/kuv-pack/copyright; do
  grep -qxF "$file" <<<"$files" || fail "the package has no $file"
done
if grep -vE '^\./(usr/)?$|^\./usr/' <<<"$files"; then fail "the package has files outside /usr"; fi
# Nothing enables a unit or puts the sshd part into /etc/ssh.
if grep -E 'etc/|\.wants/' <<<"$files"; then fail "the package enables or configures something"; fi
service=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/lib/systemd/system/kuv-applygen@.service)
[[ $service == *"exec /usr/bin/applygen --door"* ]] || fail "the unit runs: $service"

dpkg-deb -e "$deb" "$work/control"
grep -q 'systemd-sysusers kuv.conf' "$work/control/postinst" || fail "postinst makes no account"
grep -q 'systemd-tmpfiles --create kuv.conf' "$work/control/postinst" || fail "postinst makes no folder"
if grep -q 'rm ' "$work/control/postrm"; then fail "postrm removes files"; fi
# A folder with an application in it outlives a purge.
mkdir -p "$work/applications"
touch "$work/applications/Abcdcour.kuv"
sed -e "s|/var/lib/kuv/applications|$work/applications|" \
  -e "s|/run/systemd/system|$work/no-systemd|" "$work/control/postrm" >"$work/postrm"
sh "$work/postrm" purge
[ -f "$work/applications/Abcdcour.kuv" ] || fail "a purge took the applications"

[ "$failures" -eq 0 ] || exit 1
echo "$(basename "$deb"): lintian finds no error or warning"
