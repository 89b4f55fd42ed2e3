# fish completion for quorvex-cli: the subcommands, every option of each
# form, the type names (asked of quorvex-cli --list-types, so they are
# always the ones the program takes) and file names where a FILE goes.

function __quorvex_cli_types
    set -l words (commandline -opc)
    command $words[1] --list-types 2>/dev/null; or command quorvex-cli --list-types 2>/dev/null
end

# The form of the command line: "dump", "encode", or "actions".
function __quorvex_cli_form
    set -l words (commandline -opc)
    if test (count $words) -ge 2; and contains -- $words[2] dump encode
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

# The actions.
complete -c quorvex-cli -n '__quorvex_cli_in actions' -s t -l type -x -a '(__quorvex_cli_types)' -d 'View the stored bytes as type T'
complete -c quorvex-cli -n '__quorvex_cli_in actions' -s x -l hex -x -d 'Commit TEXT into the Hex field'
complete -c quorvex-cli -n '__quorvex_cli_in actions' -s s -l swapped -x -d 'Commit TEXT into the Swapped field'
complete -c quorvex-cli -n '__quorvex_cli_in actions' -s v -l value -x -d 'Commit TEXT into the Value field'
complete -c quorvex-cli -n '__quorvex_cli_in actions' -l explain -d 'Show the anatomy of the stored bytes'
complete -c quorvex-cli -n '__quorvex_cli_in actions' -l strict -d 'Reject a text the dialog reads only in part'
complete -c quorvex-cli -n '__quorvex_cli_in actions' -l json -d 'Write JSON'
complete -c quorvex-cli -n '__quorvex_cli_in actions' -l list-types -d 'List every type name and exit'
complete -c quorvex-cli -n '__quorvex_cli_in actions' -l long -d 'With --list-types: the facts table of the types'

# dump [OPTION]... [FILE]
complete -c quorvex-cli -n '__quorvex_cli_in dump' -F
complete -c quorvex-cli -n '__quorvex_cli_in dump' -s t -l type -x -a '(__quorvex_cli_types)' -d "The values' type"
complete -c quorvex-cli -n '__quorvex_cli_in dump' -l stride -x -d 'Step N bytes from one value to the next'
complete -c quorvex-cli -n '__quorvex_cli_in dump' -l big-endian -d "Read each value's bytes most significant first"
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
complete -c quorvex-cli -n '__quorvex_cli_in encode' -l strict -d 'Reject a line with anything but white space around its number'
complete -c quorvex-cli -n '__quorvex_cli_in encode' -l ieee -d 'Read with the IEEE conventions'
complete -c quorvex-cli -n '__quorvex_cli_in encode' -l packed -d 'Write two values of at most 4 bits a byte'

# Every form.
complete -c quorvex-cli -s h -l help -d 'Show the help and exit'
complete -c quorvex-cli -l version -d 'Show the version and exit'
