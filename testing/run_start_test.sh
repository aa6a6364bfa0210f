#!/usr/bin/env bash
# ./run's program starts at the same moment (two terminals, a board's nodes) take turns at the
# build folder: CMake's configure and Ninja rewrite files there that no two may write at once.
# ./run is tried on a scratch copy with stand-ins for the build tools, which note any overlap.
#   run_start_test.sh SOURCE-DIR
set -euo pipefail
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/root/tools" "$scratch/root/build/pack" "$scratch/bin"
cp "$source_dir/run" "$scratch/root/"
cp "$source_dir/tools/program_arguments.sh" "$scratch/root/tools/"
touch "$scratch/root/build/build.ninja"

# A build tool that holds the folder for a moment, as a configure does.
cat >"$scratch/bin/cmake" <<TOOL
#!/usr/bin/env bash
if mkdir "$scratch/busy" 2>/dev/null; then
  sleep 0.2
  rmdir "$scratch/busy"
else
  echo "cmake \$*" >>"$scratch/overlaps"
fi
[ "\$1" = --build ] && echo "ninja: no work to do."
exit 0
TOOL
printf '#!/bin/sh\nprintf "install ok installed"\n' >"$scratch/bin/dpkg-query"
cat >"$scratch/root/build/pack/applygen" <<'PROGRAM'
#!/bin/sh
if [ "$1" = --help ]; then echo "  --node N               the caller on node N"; exit 0; fi
echo "started $*"
PROGRAM
chmod +x "$scratch/bin/cmake" "$scratch/bin/dpkg-query" "$scratch/root/build/pack/applygen"

failures=0
for node in 1 2 3 4; do
  PATH=$scratch/bin:$PATH "$scratch/root/run" applygen --node "$node" \
    >"$scratch/out.$node" 2>"$scratch/err.$node" &
done
for node in 1 2 3 4; do
  wait -n || { echo "a start failed"; failures=$((failures + 1)); }
done
for node in 1 2 3 4; do
  if [ "$(cat "$scratch/out.$node")" != "started --node $node" ]; then
    echo "node $node: $(cat "$scratch/out.$node")"; failures=$((failures + 1))
  fi
  # A start that waits says why, and only that.
  if grep -v "^Another ./run is building in build/; waiting for it\.$" "$scratch/err.$node"; then
    failures=$((failures + 1))
  fi
done
if [ -f "$scratch/overlaps" ]; then
  echo "build steps at the same time:"; cat "$scratch/overlaps"; failures=$((failures + 1))
fi
exit $((failures > 0))
