#!/usr/bin/env bash
# dist_test.sh <source tree> <build folder>
# The release's tarballs made twice from one commit and one build are the same bytes; the
# source tarball holds the commit's time for a build without history, and the binary one the
# pack's folder with root's owners and the commit's time on every file.
set -euo pipefail
tree=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

"$tree/tools/dist.sh" "$tree" "$build" "$work/first" 2>/dev/null >/dev/null
sleep 1  # a tarball that took the time of its making would differ now
"$tree/tools/dist.sh" "$tree" "$build" "$work/second" 2>/dev/null >/dev/null
for made in "$work"/first/*.tar.gz; do
  cmp -s "$made" "$work/second/$(basename "$made")" || fail "$(basename "$made") differs"
done
[ "$(ls "$work/first" | wc -l)" -eq 2 ] || fail "not two tarballs: $(ls "$work/first")"

epoch=$(git -C "$tree" log -1 --format=%ct)
source=$(ls "$work"/first/kuv-pack-*.tar.gz | grep -v -- -linux-)
name=$(basename "$source" .tar.gz)
[ "$(tar -xzOf "$source" "$name/cmake/commit_time.txt")" = "$epoch" ] ||
  fail "the source tarball does not hold the commit's time"
binary=$(ls "$work"/first/kuv-pack-*-linux-*.tar.gz)
listing=$(tar -tvzf "$binary" --full-time --utc)
grep -q " $name/applygen$" <<<"$listing" || fail "the binary tarball has no $name/applygen"
when=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
if grep -v " 0/0 .* $when $name/" <<<"$listing"; then
  fail "entries above are not root's or not of the commit's time"
fi

[ "$failures" -eq 0 ] || exit 1
echo "the tarballs are the same bytes each time"
