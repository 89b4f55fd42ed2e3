# bash completion for quorvex-cli: the subcommands, every option of each
# form, the type names (asked of quorvex-cli --list-types, so they are
# always the ones the program takes) and file names where a FILE goes.

# The long options of each form ("=": it takes an argument) and the short
# options that stand for them.
_quorvex_cli_long_actions='--type= --hex= --swapped= --value= --explain --strict --json --ulps-to= --help --version
  --list-types --long'
_quorvex_cli_short_actions='-t:--type= -x:--hex= -s:--swapped= -v:--value= -h:--help'
_quorvex_cli_long_dump='--type= --stride= --big-endian --byte-order= --offset= --count= --class --value= --json --packed
  --help --version'
_quorvex_cli_long_encode='--type= --raw --byte-order= --strict --ieee --packed --help --version'
_quorvex_cli_long_find='--type= --ulps= --abs= --rel= --range= --class= --align= --stride= --offset= --count= --big-endian
  --byte-order= --value= --json --verbose --help --version'
_quorvex_cli_long_cmp='--type= --ulps= --abs= --rel= --nan-unequal --stride= --offset= --count= --big-endian
  --byte-order= --value= --json --help --version'
_quorvex_cli_short_streams='-t:--type= -h:--help'
_quorvex_cli_short_find='-t:--type= -v:--verbose -h:--help'
# find's --class takes its argument only joined to it (--class=nan); alone
# it is dump's --class.
_quorvex_cli_joined_only='--class='

# _quorvex_cli_option WORD LONG SHORT: the long option that WORD names, as
# the program reads it ("-t" and "--ty" are "--type=" while no other long
# option begins with "--ty"); nothing for anything else.
_quorvex_cli_option() {
  local word=${1%%=*} option match= pair
  for pair in $3; do
    [ "$word" = "${pair%%:*}" ] && { echo "${pair#*:}"; return; }
  done
  [[ $word == --?* ]] || return
  for option in $2; do
    case $option in
      "$word" | "$word=") echo "$option"; return ;;
      "$word"*) [ -z "$match" ] || return; match=$option ;;
    esac
  done
  [ -n "$match" ] && echo "$match"
}

_quorvex_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]} cword=$COMP_CWORD prev= i
  ((cword > 0)) && prev=${COMP_WORDS[cword - 1]}
  COMPREPLY=()

  local form=actions long=$_quorvex_cli_long_actions short=$_quorvex_cli_short_actions first=1
  if ((cword > 1)); then
    case ${COMP_WORDS[1]} in
      dump) form=dump long=$_quorvex_cli_long_dump short=$_quorvex_cli_short_streams first=2 ;;
      encode) form=encode long=$_quorvex_cli_long_encode short=$_quorvex_cli_short_streams first=2 ;;
      find) form=find long=$_quorvex_cli_long_find short=$_quorvex_cli_short_find first=2 ;;
      cmp) form=cmp long=$_quorvex_cli_long_cmp short=$_quorvex_cli_short_streams first=2 ;;
    esac
  fi

  # After "--" every word is an operand: a FILE (or find's VALUE).
  for ((i = first; i < cword; i++)); do
    if [ "${COMP_WORDS[i]}" = -- ]; then
      [ "$form" = actions ] && return 0
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return 0
    fi
  done

  # The option whose argument is being typed: "--type=fl" reaches here as
  # the words "--type" "=" "fl", "--type=" as "--type" "=", "-t fl" as "-t" "fl".
  local option=
  if [ "$cur" = = ]; then
    option=$(_quorvex_cli_option "$prev" "$long" "$short")
    cur=
  elif [ "$prev" = = ] && ((cword >= 2)); then
    option=$(_quorvex_cli_option "${COMP_WORDS[cword - 2]}" "$long" "$short")
  elif [[ $prev == -?* && $prev != *=* ]]; then
    option=$(_quorvex_cli_option "$prev" "$long" "$short")
    [[ $option == *= && " $_quorvex_cli_joined_only " != *" $option "* ]] || option=
  fi
  if [ -n "$option" ]; then
    case $option in
      --type=)
        local names
        names=$("${1:-quorvex-cli}" --list-types 2>/dev/null) || names=$(quorvex-cli --list-types 2>/dev/null)
        mapfile -t COMPREPLY < <(compgen -W "$names" -- "$cur") ;;
      --value=)
        [ "$form" != actions ] && mapfile -t COMPREPLY < <(compgen -W 'view shortest exact hex' -- "$cur") ;;
      --byte-order=)
        mapfile -t COMPREPLY < <(compgen -W 'little big' -- "$cur") ;;
      --class=)
        mapfile -t COMPREPLY < <(compgen -W 'nan zero subnormal normal infinity quiet-nan signalling-nan denormal
          pseudo-denormal unnormal pseudo-zero pseudo-infinity pseudo-nan unnormalized dirty-zero reserved-operand integer' -- "$cur") ;;
    esac
    return 0  # a TEXT or a count N: nothing to offer
  fi

  if [[ $cur == -* ]]; then
    local pair shorts=
    for pair in $short; do shorts+=" ${pair%%:*}"; done
    mapfile -t COMPREPLY < <(compgen -W "$long$shorts" -- "$cur")
    # "--type=" alone: the argument follows without a space.
    [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
  elif ((cword == 1)); then
    mapfile -t COMPREPLY < <(compgen -W 'dump encode find cmp' -- "$cur")
  elif [ "$form" != actions ]; then
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
  return 0
}
complete -F _quorvex_cli quorvex-cli
