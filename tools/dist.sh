#!/usr/bin/env bash
# tools/dist.sh <source tree> <build folder> <folder>
# The release's two tarballs, written into <folder>: kuv-pack-<version>.tar.gz, the sources as the
# tree's last commit holds them (git archive), and kuv-pack-<version>-linux-<arch>.tar.gz, the
# release pack's folder as the build's install rules lay it out (./run pack). The same commit and
# build give the same bytes: every time is the last commit's (SOURCE_DATE_EPOCH), the names are
# sorted, the owners are root's and the modes fixed, and gzip keeps no name or time.
set -euo pipefail
tree=$1 build=$2 out=$3
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "dist.sh: $build is not a configured build folder" >&2; exit 1; }
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$tree" log -1 --format=%ct)}
if [ -n "$(git -C "$tree" status --porcelain --untracked-files=no)" ]; then
  echo "dist.sh: the tree has changes not committed; the source tarball holds the last commit" >&2
fi
mkdir -p "$out"
name=kuv-pack-$version
git -C "$tree" archive --format=tar --prefix="$name/" HEAD | gzip -9n >"$out/$name.tar.gz"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install "$build" --strip --component pack --prefix "$stage/$name" >/dev/null
binary=$name-linux-$(uname -m).tar.gz
tar --create --format=gnu --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$epoch" \
  --mode='u+rwX,go+rX,go-w' -C "$stage" "$name" | gzip -9n >"$out/$binary"
echo "$out/$name.tar.gz"
echo "$out/$binary"
