#!/usr/bin/env bash
# man_test.sh <folder of the built man pages> <folder of the programs>
# mandoc's lint finds nothing but style notes in the man pages; each page carries its date and
# version, and its SYNOPSIS names every option that the program's --help lists, and no other.
set -euo pipefail
pages=$1 programs=$2
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
options() { grep -oE -- '(^|[^a-zA-Z-])--?[a-zA-Z][a-z-]*' | grep -oE -- '--?[a-zA-Z][a-z-]*' | sort -u; }

for program in applygen newsview command; do
  page=$pages/$program.1
  lint=$(mandoc -Tlint -Wwarning "$page" 2>&1) || fail "mandoc on $program.1: $lint"
  version=$("$programs/$program" --version)
  head -n 1 "$page" | grep -qE "^\.TH [A-Z]+ 1 [0-9]{4}-[0-9]{2}-[0-9]{2} \"KuV release pack ${version##* }\"" ||
    fail "$program.1's title line: $(head -n 1 "$page")"
  synopsis=$(sed -n '/^\.SH SYNOPSIS/,/^\.SH DESCRIPTION/p' "$page" | sed 's/\\-/-/g' | options)
  help=$("$programs/$program" --help | options)
  [ "$synopsis" = "$help" ] ||
    fail "$program: SYNOPSIS and --help differ: $(diff <(echo "$synopsis") <(echo "$help") | grep '^[<>]' | tr '\n' ' ')"
done

[ "$failures" -eq 0 ] || exit 1
echo "the man pages lint clean and name every option"
