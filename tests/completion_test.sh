#!/usr/bin/env bash
# The bash completion of quorvex-cli, run in bash as the shell runs it on
# TAB: COMP_WORDS and COMP_CWORD as bash splits the line (COMP_WORDBREAKS
# makes "--type=" three words), then the function that `complete` names.
# The type names must be the ones the program accepts, and every option
# that --help names in a form must be offered in that form.
#
#   completion_test.sh COMPLETION_FILE QUORVEX_CLI [EMULATOR...]
set -uo pipefail
completion_file=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# quorvex-cli on PATH, as the user has it (through the emulator in a cross build).
mkdir -p "$work/bin"
{ echo '#!/bin/sh'; printf 'exec'; printf " '%s'" "$@"; echo ' "$@"'; } >"$work/bin/quorvex-cli"
chmod +x "$work/bin/quorvex-cli"
export PATH=$work/bin:$PATH

source "$completion_file"
function=$(complete -p quorvex-cli 2>/dev/null | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
failed=0
fail() { echo "FAILED: $*"; failed=1; }
[ -n "$function" ] || { echo "FAILED: the file registers no completion function for quorvex-cli"; exit 1; }

# candidates WORD...: the completion of the line whose words are WORD...
# (the last one being completed), one candidate a line, sorted.
candidates() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  "$function" quorvex-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]:-}"
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | LC_ALL=C sort
}
expect() {  # expect "EXPECTED LINES" WORD...
  local expected=$1 got
  shift
  got=$(candidates "$@")
  [ "$got" = "$(LC_ALL=C sort <<<"$expected" | sed '/^$/d')" ] ||
    fail "quorvex-cli ${*:2}<TAB>: got [$(echo $got)], expected [$(echo $expected)]"
}

types=$(quorvex-cli --list-types) || fail "quorvex-cli --list-types failed"
# Every name offered must be one that -t takes, in each form.
for name in $types; do
  quorvex-cli -t "$name" >/dev/null 2>&1 || fail "quorvex-cli -t $name is refused"
  quorvex-cli dump -t "$name" </dev/null >/dev/null 2>&1 || fail "quorvex-cli dump -t $name is refused"
done
for known in short long-double half binary128; do
  grep -qx "$known" <<<"$types" || fail "--list-types does not name $known"
done

# The three of the README and the issue.
expect "dump" quorvex-cli du
expect "$types" quorvex-cli dump -t ""
expect "--type=" quorvex-cli --ty
# Subcommands, type names in every spelling, option arguments.
expect $'dump\nencode\nfind\ncmp' quorvex-cli ""
expect "encode" quorvex-cli en
expect "$types" quorvex-cli -t ""
expect "$types" quorvex-cli --type = ""
expect "$types" quorvex-cli encode --ty ""
expect "$(grep '^float' <<<"$types")" quorvex-cli -v 1 --type = fl
expect "long-double" quorvex-cli -t long-
expect $'view\nshortest\nexact\nhex' quorvex-cli dump --value = ""
expect "shortest" quorvex-cli dump --val = s
expect "" quorvex-cli -x ""
expect "" quorvex-cli --value = ""
expect "" quorvex-cli dump --stride ""
expect "" quorvex-cli --explain ""
expect $'--value=\n--version' quorvex-cli --v
expect $'--big-endian' quorvex-cli dump --bi
expect $'--ieee' quorvex-cli encode --ie
expect "" quorvex-cli --ieee
# find and cmp: their options, tolerances and byte orders.
expect "find" quorvex-cli fi
expect "cmp" quorvex-cli cm
expect "$types" quorvex-cli find -t ""
expect "$types" quorvex-cli cmp --type = ""
expect $'little\nbig' quorvex-cli cmp --byte-order = ""
expect $'little\nbig' quorvex-cli dump --byte-order ""
expect "big" quorvex-cli encode --byte-order = b
expect $'nan' quorvex-cli find --class = na
expect $'quiet-nan' quorvex-cli find --class = q
expect $'subnormal' quorvex-cli find --class = su
# Every class find names in its message for an unknown one is offered.
classes=$(quorvex-cli find --class=x 2>&1 | sed -n "s/.*unknown class 'x' (\(.*\))$/\1/p" | tr -d ',')
[ -n "$classes" ] || fail "find --class=x names no classes"
expect "$(tr ' ' '\n' <<<"$classes")" quorvex-cli find --class = ""
expect "" quorvex-cli find --ulps ""
expect "" quorvex-cli cmp --abs = ""
expect $'--nan-unequal' quorvex-cli cmp --na
expect $'--ulps-to=' quorvex-cli --ulps
expect $'--range=\n--rel=' quorvex-cli find --r
expect $'--verbose' quorvex-cli find --verb
expect $'shortest' quorvex-cli cmp --value = sh
# Files where a FILE goes, and after "--".
mkdir -p "$work/files/sub"
touch "$work/files/values.bin" "$work/files/-odd.txt"
expect "$work/files/values.bin" quorvex-cli dump -t float "$work/files/va"
expect "$work/files/values.bin" quorvex-cli encode "$work/files/v"
expect "$work/files/-odd.txt" quorvex-cli dump -- "$work/files/-"
expect "$work/files/sub" quorvex-cli encode --raw "$work/files/s"
expect "" quorvex-cli -v 1 "$work/files/va"
expect "$work/files/values.bin" quorvex-cli find 1.5 "$work/files/va"
expect "$work/files/values.bin" quorvex-cli cmp "$work/files/values.bin" "$work/files/va"

# Every option that --help names in a form is offered there.
help=$(quorvex-cli --help)
section_options() {  # the options in the option column of the --help section that begins with $1
  awk -v start="$1" 'index($0, start) == 1 {on = 1; next} /^$/ {on = 0} on' <<<"$help" |
    sed -nE 's/^  +(-[a-z], )?(--[a-z][a-z-]*).*/\1\2/p' | tr ',' '\n' | sed 's/^ *//; s/=.*//' | sort -u
}
for form in "Actions:" "dump:" "encode:" "find:" "cmp:"; do
  words=(quorvex-cli)
  [ "$form" != "Actions:" ] && words+=("${form%:}")
  offered=$(candidates "${words[@]}" - | sed 's/=$//')
  options=$(section_options "$form")
  [ -n "$options" ] || fail "no options found in the $form section of --help"
  for option in $options; do
    grep -qxF -- "$option" <<<"$offered" || fail "${words[*]} -<TAB> does not offer $option"
  done
done

[ "$failed" -eq 0 ] && echo "bash completion: all cases passed"
exit "$failed"
