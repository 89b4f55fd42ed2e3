# fish completion for quorvex-cli: the subcommands, every option of each
# form, the type names (asked of quorvex-cli --list-types, so they are
# always the ones the program takes) and file names where a FILE goes.

function __quorvex_cli_types
    set -l words (commandline -opc)
    command $words[1] --list-types 2>/dev/null; or command quorvex-cli --list-types 2>/dev/null
end

# The form of the command line: "dump", "encode", "find", "cmp", or "actions".
function __quorvex_cli_form
    set -l words (commandline -opc)
    if test (count $words) -ge 2; and contains -- $words[2] dump encode find cmp
        echo $words[2]
    else
        echo actions
    end
end

function __quorvex_cli_in -a form
    test (__quorvex_cli_form) = $form
end

function __quorvex_cli_first_word
    test (count (commandline -opc)) -eq 1
end

complete -c quorvex-cli -f
complete -c quorvex-cli -n __quorvex_cli_first_word -a dump -d 'Show every value in a file of raw bytes'
complete -c quorvex-cli -n __quorvex_cli_first_word -a encode -d 'Turn lines of decimal text into bytes'
complete -c quorvex-cli -n __quorvex_cli_first_word -a find -d 'Show the values of a file that match'
complete -c quorvex-cli -n __quorvex_cli_first_word -a cmp -d 'Compare two files value by value'

# The actions.
complete -c quorvex-cli -n '__quorvex_cli_in actions' -s t -l type -x -a '(__quorvex_cli_types)' -d 'View the stored bytes as type T'
complete -c quorvex-cli -n '__quorvex_cli_in actions' -s x -l hex -x -d 'Commit TEXT into the Hex field'
complete -c quorvex-cli -n '__quorvex_cli_in actions' -s s -l swapped -x -d 'Commit TEXT into the Swapped field'
complete -c quorvex-cli -n '__quorvex_cli_in actions' -s v -l value -x -d 'Commit TEXT into the Value field'
complete -c quorvex-cli -n '__quorvex_cli_in actions' -l explain -d 'Show the anatomy of the stored bytes'
complete -c quorvex-cli -n '__quorvex_cli_in actions' -l strict -d 'Reject a text the dialog reads only in part'
complete -c quorvex-cli -n '__quorvex_cli_in actions' -l json -d 'Write JSON'
complete -c quorvex-cli -n '__quorvex_cli_in actions' -l ulps-to -x -d 'Then the ULP distance from the stored value to TEXT'
complete -c quorvex-cli -n '__quorvex_cli_in actions' -l list-types -d 'List every type name and exit'
complete -c quorvex-cli -n '__quorvex_cli_in actions' -l long -d 'With --list-types: the facts table of the types'

# dump [OPTION]... [FILE]
complete -c quorvex-cli -n '__quorvex_cli_in dump' -F
complete -c quorvex-cli -n '__quorvex_cli_in dump' -s t -l type -x -a '(__quorvex_cli_types)' -d "The values' type"
complete -c quorvex-cli -n '__quorvex_cli_in dump' -l stride -x -d 'Step N bytes from one value to the next'
complete -c quorvex-cli -n '__quorvex_cli_in dump' -l big-endian -d "Read each value's bytes most significant first"
complete -c quorvex-cli -n '__quorvex_cli_in dump' -l byte-order -x -a 'little big' -d "The order of each value's bytes"
complete -c quorvex-cli -n '__quorvex_cli_in dump' -l offset -x -d 'Skip N bytes first'
complete -c quorvex-cli -n '__quorvex_cli_in dump' -l count -x -d 'Stop after N values'
complete -c quorvex-cli -n '__quorvex_cli_in dump' -l class -d 'Add the class of each encoding'
complete -c quorvex-cli -n '__quorvex_cli_in dump' -l value -x -a 'view shortest exact hex' -d 'How the Value column shows each value'
complete -c quorvex-cli -n '__quorvex_cli_in dump' -l json -d 'Write JSON'
complete -c quorvex-cli -n '__quorvex_cli_in dump' -l packed -d 'Two values of at most 4 bits a byte'

# encode [OPTION]... [FILE]
complete -c quorvex-cli -n '__quorvex_cli_in encode' -F
complete -c quorvex-cli -n '__quorvex_cli_in encode' -s t -l type -x -a '(__quorvex_cli_types)' -d 'The type to encode'
complete -c quorvex-cli -n '__quorvex_cli_in encode' -l raw -d 'Write the stored bytes in memory order'
complete -c quorvex-cli -n '__quorvex_cli_in encode' -l byte-order -x -a 'little big' -d "With --raw, the order of each value's bytes"
complete -c quorvex-cli -n '__quorvex_cli_in encode' -l strict -d 'Reject a line with anything but white space around its number'
complete -c quorvex-cli -n '__quorvex_cli_in encode' -l ieee -d 'Read with the IEEE conventions'
complete -c quorvex-cli -n '__quorvex_cli_in encode' -l packed -d 'Write two values of at most 4 bits a byte'

# find [OPTION]... VALUE [FILE]
# Files where an operand goes, not in the argument of --class=.
complete -c quorvex-cli -n '__quorvex_cli_in find; and not string match -q -- "-*" (commandline -ct)' -F
complete -c quorvex-cli -n '__quorvex_cli_in find' -s t -l type -x -a '(__quorvex_cli_types)' -d "The values' type"
complete -c quorvex-cli -n '__quorvex_cli_in find' -l ulps -x -d 'Also match within N ULPs of VALUE'
complete -c quorvex-cli -n '__quorvex_cli_in find' -l abs -x -d 'Also match |x - VALUE| <= E'
complete -c quorvex-cli -n '__quorvex_cli_in find' -l rel -x -d 'Also match |x - VALUE| <= E |VALUE|'
complete -c quorvex-cli -n '__quorvex_cli_in find' -l range -x -d 'Match A <= x <= B instead of VALUE'
complete -c quorvex-cli -n '__quorvex_cli_in find' -l class -f -a 'nan zero subnormal normal infinity quiet-nan signalling-nan denormal pseudo-denormal unnormal pseudo-zero pseudo-infinity pseudo-nan unnormalized dirty-zero reserved-operand integer' -d 'Match every encoding of class C (--class=C); alone: add the class column'
complete -c quorvex-cli -n '__quorvex_cli_in find' -l align -x -d 'Look at every Nth byte offset'
complete -c quorvex-cli -n '__quorvex_cli_in find' -l stride -x -d 'Look only where dump reads values'
complete -c quorvex-cli -n '__quorvex_cli_in find' -l offset -x -d 'Skip N bytes first'
complete -c quorvex-cli -n '__quorvex_cli_in find' -l count -x -d 'Stop after N matches'
complete -c quorvex-cli -n '__quorvex_cli_in find' -l big-endian -d "The values' bytes most significant first"
complete -c quorvex-cli -n '__quorvex_cli_in find' -l byte-order -x -a 'little big' -d "The order of each value's bytes"
complete -c quorvex-cli -n '__quorvex_cli_in find' -l value -x -a 'view shortest exact hex' -d 'How the Value column shows each value'
complete -c quorvex-cli -n '__quorvex_cli_in find' -l json -d 'Write JSON'
complete -c quorvex-cli -n '__quorvex_cli_in find' -s v -l verbose -d 'Tell how many values matched'

# cmp [OPTION]... FILE1 FILE2
complete -c quorvex-cli -n '__quorvex_cli_in cmp' -F
complete -c quorvex-cli -n '__quorvex_cli_in cmp' -s t -l type -x -a '(__quorvex_cli_types)' -d "The values' type"
complete -c quorvex-cli -n '__quorvex_cli_in cmp' -l ulps -x -d 'Pairs within N ULPs do not differ'
complete -c quorvex-cli -n '__quorvex_cli_in cmp' -l abs -x -d 'Pairs with |x2 - x1| <= E do not differ'
complete -c quorvex-cli -n '__quorvex_cli_in cmp' -l rel -x -d 'Pairs with |x2 - x1| <= E |x1| do not differ'
complete -c quorvex-cli -n '__quorvex_cli_in cmp' -l nan-unequal -d 'Two NaNs differ'
complete -c quorvex-cli -n '__quorvex_cli_in cmp' -l stride -x -d 'Step N bytes from one value to the next'
complete -c quorvex-cli -n '__quorvex_cli_in cmp' -l offset -x -d 'Skip N bytes of each file first'
complete -c quorvex-cli -n '__quorvex_cli_in cmp' -l count -x -d 'Compare N values at most'
complete -c quorvex-cli -n '__quorvex_cli_in cmp' -l big-endian -d "The values' bytes most significant first"
complete -c quorvex-cli -n '__quorvex_cli_in cmp' -l byte-order -x -a 'little big' -d "The order of each value's bytes"
complete -c quorvex-cli -n '__quorvex_cli_in cmp' -l value -x -a 'view shortest exact hex' -d 'How the value columns show each value'
complete -c quorvex-cli -n '__quorvex_cli_in cmp' -l json -d 'Write JSON'

# Every form.
complete -c quorvex-cli -s h -l help -d 'Show the help and exit'
complete -c quorvex-cli -l version -d 'Show the version and exit'
