#!/bin/bash
# The run's state lives in its machine: the libraries below the programs keep no writable
# variable of their own, outside a function's frame, but the few listed here. A writable one is
# an object in .data, .bss or their thread-local kin (.data.rel.ro is constant once loaded).
#   mutable_state_test.sh LIBRARY...
allowed=(
  RunningMachine     # the one binding of the running machine, for the DOS-style services
  Catching           # how the stream host's signal handlers find their object
  ChildEndWriteEnd   # the SIGCHLD handler's pipe, where pidfd_open is not there
  Watching           # how Xlib's error handlers, given no pointer, find the window's display
  StartFolder        # const: the folder the program was started in, taken as it loads
  inked              # const: which glyphs have dots, worked out once from the generated font
)
found=$(objdump -t -C "$@" |
  awk '/ O / { for (i = 1; i <= NF; i++) if ($i == "O") { section = $(i + 1); name = "";
                 for (j = i + 3; j <= NF; j++) name = name " " $j; break }
               if (section ~ /^\.(data|bss|tbss|tdata)($|\.)/ && section !~ /^\.data\.rel\.ro/)
                 print substr(name, 2) }' |
  grep -v "__odr_asan\|__asan\|__ubsan\|__sancov\|guard variable\|typeinfo\|vtable\|std::__ioinit\|__dso_handle\|completed\.\|__TMC_END__\|DW\.ref" |
  sort -u)
[ -n "$found" ] || { echo "no objects read from: $*"; exit 1; }
status=0
while IFS= read -r symbol; do
  last=${symbol##*::}
  last=${last%%(*}
  if [[ ! " ${allowed[*]} " == *" $last "* ]]; then
    echo "writable state outside the machine: $symbol"
    status=1
  fi
done <<< "$found"
[ $status = 0 ] && echo "$(wc -l <<< "$found") writable objects, each one listed as allowed"
exit $status
