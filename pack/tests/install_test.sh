#!/usr/bin/env bash
# install_test.sh <build folder>
# What ships, installed from the build's rules in both layouts into temporary folders, and run
# from there: an installed system (bin/, lib/kuv/, share/kuv/ below a prefix) and the release
# pack's one folder. Each program answers -h and -V; newsview finds its art beside it in the pack
# and in share/kuv/ when installed; the window module is found beside the programs and in
# lib/kuv/; the installed door units name the installed programs and pass systemd's check; the
# account and the folder of applications come out of sysusers.d and tmpfiles.d as the doors need.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect_in() {  # expect_in <what> <text> <wanted>
  [[ $2 == *"$3"* ]] || fail "$1: wanted \"$3\" in: $2"
}

prefix=$work/system/usr
pack=$work/pack
cmake --install "$build" --prefix "$prefix" >/dev/null
cmake --install "$build" --component pack --prefix "$pack" >/dev/null

# Where each file is: the pack's folder holds nothing of the system's layout, and the reverse.
for file in bin/applygen bin/newsview bin/command lib/kuv/kuv_window.so share/kuv/1194aotm.kuv \
            share/kuv/apply.txt share/man/man1/applygen.1.gz share/man/man1/newsview.1.gz \
            share/man/man1/command.1.gz lib/systemd/system/kuv-applygen.socket \
            lib/systemd/system/kuv-applygen@.service lib/systemd/system/kuv-newsview.socket \
            lib/systemd/system/kuv-newsview@.service share/kuv/ssh/kuv-doors.conf \
            lib/sysusers.d/kuv.conf lib/tmpfiles.d/kuv.conf; do
  [ -f "$prefix/$file" ] || fail "the installed system has no $file"
done
for file in applygen newsview command kuv_window.so 1194aotm.kuv apply.txt man/man1/applygen.1 \
            systemd/kuv-applygen.socket systemd/kuv-applygen@.service ssh/kuv-doors.conf; do
  [ -f "$pack/$file" ] || fail "the pack folder has no $file"
done
# The site, where the build has made it (./run web, ./run test), in each layout's place for it.
if [ -f "$build/web/index.html" ]; then
  [ -f "$prefix/share/kuv/web/index.html" ] || fail "the installed system has no share/kuv/web/"
  [ -f "$pack/web/index.html" ] || fail "the pack folder has no web/"
fi
for folder in bin lib share; do
  [ ! -e "$pack/$folder" ] || fail "the pack folder has $folder/"
done
for folder in systemd ssh man web; do
  [ ! -e "$prefix/$folder" ] || fail "the installed system has $folder/ at its prefix"
done

# The art and the window module, found from where each program is, from a folder with neither.
mkdir "$work/elsewhere"
cd "$work/elsewhere"
for place in "$prefix/bin:$prefix/share/kuv/1194aotm.kuv" "$pack:$pack/1194aotm.kuv"; do
  programs=${place%%:*} art=${place#*:}
  for program in applygen newsview command; do
    expect_in "$program -V" "$("$programs/$program" -V)" "$program (KuV release pack) "
    expect_in "$program -h" "$("$programs/$program" -h)" "-V, --version"
  done
  "$programs/newsview" --door --log "$work/newsview.log" </dev/null >/dev/null || true
  expect_in "newsview from $programs" "$(cat "$work/newsview.log")" "the art $art;"
  rm "$work/newsview.log"
  # Without a display the module, once found and loaded, says so; without the module, where it
  # was looked for.
  said=$(env -u DISPLAY -u WAYLAND_DISPLAY KUV_HOST=window "$programs/applygen" </dev/null 2>&1 || true)
  expect_in "applygen's window from $programs" "$said" \
    "applygen: there is no display for a window, and there is no terminal to run on."
done
mv "$prefix/lib/kuv/kuv_window.so" "$work/kuv_window.so"
said=$(env -u DISPLAY -u WAYLAND_DISPLAY KUV_HOST=window "$prefix/bin/applygen" </dev/null 2>&1 || true)
expect_in "applygen without its module" "$said" \
  "applygen: there is no window host ($prefix/bin/kuv_window.so or $prefix/lib/kuv/kuv_window.so)"
mv "$work/kuv_window.so" "$prefix/lib/kuv/kuv_window.so"

# The installed units run the installed programs on the installed data, the applications in the
# system's folder; systemd finds nothing wrong with them.
units=$prefix/lib/systemd/system
service=$(cat "$units/kuv-applygen@.service")
expect_in "the applygen unit" "$service" "exec $prefix/bin/applygen --door --telnet --node"
expect_in "the applygen unit" "$service" "--apply-dir /var/lib/kuv/applications' sh %i"
expect_in "the applygen unit" "$service" "WorkingDirectory=$prefix/share/kuv"
expect_in "the applygen unit" "$service" "User=kuv"
expect_in "the applygen unit" "$service" "ReadWritePaths=/var/lib/kuv/applications"
expect_in "the newsview unit" "$(cat "$units/kuv-newsview@.service")" "exec $prefix/bin/newsview --door"
expect_in "the sshd part" "$(cat "$prefix/share/kuv/ssh/kuv-doors.conf")" \
  "exec $prefix/bin/applygen --door --no-telnet"
if command -v systemd-analyze >/dev/null; then
  (cd "$units" && SYSTEMD_LOG_LEVEL=warning systemd-analyze verify --man=no ./kuv-*.socket \
     ./kuv-*@.service) || fail "systemd-analyze verify"
fi
if command -v systemd-sysusers >/dev/null; then
  root=$work/root
  mkdir -p "$root/etc"
  systemd-sysusers --root="$root" "$prefix/lib/sysusers.d/kuv.conf" 2>/dev/null
  systemd-tmpfiles --root="$root" --create "$prefix/lib/tmpfiles.d/kuv.conf"
  gid=$(awk -F: '$1 == "kuv" { print $3 }' "$root/etc/group")
  user=$(awk -F: '$1 == "kuv" { print $4 ":" $7 }' "$root/etc/passwd")
  [ "$user" = "$gid:/usr/sbin/nologin" ] || fail "the account kuv is \"$user\", its group $gid"
  folder=$(stat -c '%a %u %g' "$root/var/lib/kuv/applications")
  [ "$folder" = "2770 0 $gid" ] || fail "the folder of applications is \"$folder\""
fi

[ "$failures" -eq 0 ] || exit 1
echo "both layouts installed and ran"
