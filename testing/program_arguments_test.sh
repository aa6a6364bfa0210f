#!/usr/bin/env bash
# ./run's arguments as the programs get them: paths made absolute from the caller's folder, every
# other value as it was typed.
#   program_arguments_test.sh SOURCE-DIR APPLYGEN NEWSVIEW
set -euo pipefail
source "$1/tools/program_arguments.sh"
applygen=$2 newsview=$3
caller=$(mktemp -d)
trap 'rm -rf "$caller"' EXIT
mkdir "$caller/apps"
touch "$caller/my.ans" "$caller/3"
failures=0

expect() {  # expect PROGRAM "WANTED ARGUMENTS" ARGUMENT...: the arguments joined by |
  local program=$1 wanted=$2; shift 2
  program_arguments "$program" "$caller" "$@"
  local got
  got=$(IFS='|'; echo "${ProgramArguments[*]}")
  $ProgramWindow && got+=" (window)"
  if [ "$got" != "$wanted" ]; then
    echo "for: $*"; echo "  wanted: $wanted"; echo "  got:    $got"
    failures=$((failures + 1))
  fi
}

c=$caller
expect "$applygen" "--door|--node|3|--no-telnet" --door --node 3 --no-telnet
expect "$applygen" "--node=3|--door" --node=3 --door
expect "$applygen" "--apply-dir|$c/apps" --apply-dir apps
expect "$applygen" "--apply-dir=$c/apps|--dropfile|/srv/D.SYS" --apply-dir=apps --dropfile /srv/D.SYS
expect "$applygen" "--dropfile=$c/nosuch.sys" --dropfile=nosuch.sys
expect "$applygen" "--door (window)" --window --door
expect "$applygen" "--idle|3|--log|$c/door.log|--charset=utf8" --idle 3 --log door.log --charset=utf8
expect "$newsview" "$c/my.ans" my.ans
expect "$newsview" "$c/nosuch.ans" nosuch.ans
expect "$newsview" "--door|$c/my.ans" --door "$c/my.ans"
expect "$newsview" "--|$c/--window" -- --window
# An argument that is not a value and names something the caller has is a path too.
expect "$newsview" "--door|$c/3" --door 3
expect "$newsview" "--unknown" --unknown
exit $((failures > 0))
