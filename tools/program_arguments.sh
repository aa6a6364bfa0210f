# Sourced by ./run and its test. The programs run in the pack folder, where they find what ships
# beside them, so the paths among the arguments, meant from the caller's folder, are made
# absolute: the operands (an art file), the values of the options whose value is a path (DIR,
# PATH or FILE in the program's own --help, so the options table stays the one list), and any
# other argument that names a file or folder the caller has. Every other argument, such as
# --node 3, goes on as it is; --window, ./run's own, chooses the window host.
#
# program_arguments PROGRAM CALLER [ARGUMENT...] sets ProgramArguments and ProgramWindow.
program_arguments() {
  local program=$1 caller=$2 argument next="" operands=false option value
  local path_options=" " value_options=" "
  shift 2
  ProgramArguments=()
  ProgramWindow=false
  while read -r option value _; do
    case "$value" in
      DIR|PATH|FILE) path_options+="$option " ;;
      *) value_options+="$option " ;;
    esac
  done < <("$program" --help | grep -E '^  --[a-z0-9-]+ [^ ]')
  for argument in "$@"; do
    if [ -n "$next" ]; then
      [ "$next" = path ] && argument=$(_absolute_from "$caller" "$argument")
      next=""
    elif $operands || [[ $argument != -* ]]; then
      argument=$(_absolute_from "$caller" "$argument")
    elif [ "$argument" = --window ]; then
      ProgramWindow=true
      continue
    elif [ "$argument" = -- ]; then
      operands=true
    elif [[ $argument = --*=* ]]; then
      [[ $path_options = *" ${argument%%=*} "* ]] &&
        argument="${argument%%=*}=$(_absolute_from "$caller" "${argument#*=}")"
    elif [[ $path_options = *" $argument "* ]]; then
      next=path
    elif [[ $value_options = *" $argument "* ]]; then
      next=value
    elif [ -e "$caller/$argument" ]; then
      argument=$caller/$argument
    fi
    ProgramArguments+=("$argument")
  done
}

_absolute_from() {  # _absolute_from FOLDER PATH: an empty or absolute path stays as it is
  if [[ -z $2 || $2 = /* ]]; then printf '%s' "$2"; else printf '%s' "$1/$2"; fi
}
