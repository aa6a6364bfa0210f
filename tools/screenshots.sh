#!/usr/bin/env bash
# Regenerates the README pictures in docs/ from headless runs of the real programs:
#   tools/screenshots.sh [build-dir]        (default: build)
# Each picture is the program's screen at a moment of virtual time, with the keys given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
cmake --build "$build" --target kuv_screenshot >&2
tool=$build/tools/screenshot/kuv_screenshot
mkdir -p "$root/docs"

# The programs write their files into the current folder: run them in a scratch one that holds
# the month's art.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$build/pack/1194aotm.kuv" "$scratch/"
cd "$scratch"

shot() {  # shot <name> <program> <milliseconds> [--key KEY[@ms]]...
  local name=$1; shift
  "$tool" run "$1" "$2" "$root/docs/$name.png" "${@:3}"
  echo "docs/$name.png" >&2
}

shot applygen-title    applygen 3000
shot applygen-question applygen 12000  --key Enter@2500
shot applygen-credit   applygen 8000   --key Esc@2500
shot applygen-end      applygen 600000 --key Esc@2500
shot newsview-main     newsview 4000
# Without a key the marquee runs for ever below the art.
shot newsview-art      newsview 600000
