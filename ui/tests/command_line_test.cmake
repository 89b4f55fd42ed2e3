# Runs the built quorvex as a user would and checks its exit status, its
# standard output and its standard error:
#   cmake -DQUORVEX=path/to/quorvex -DVERSION=1.1.0 -P command_line_test.cmake
# --help and --version must answer without a display: they run with none.
set(no_display ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM)
set(offscreen ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen)
set(version_text "quorvex (Quorvex) ${VERSION}
Copyright (C) 2026 the Quorvex developers
License: Apache License 2.0 <https://www.apache.org/licenses/LICENSE-2.0>
")
set(usage_start "Usage: quorvex \\[ACTION\\]\\.\\.\\.\n")
set(try_help "Try 'quorvex --help' for more information\\.\n")

include(${CMAKE_CURRENT_LIST_DIR}/expect_run.cmake)

string(REGEX REPLACE "([][()+.*?^$\\|])" "\\\\\\1" version_regex "${version_text}")
# The actions first, then the options; --version has no short form.
set(options_regex "(.*\n)?Actions:\n  -t, --type=T +[^\n]+\n(.*\n)?  -x, --hex=TEXT +[^\n]+\n"
                  "  -s, --swapped=TEXT +[^\n]+\n  -v, --value=TEXT +[^\n]+\n(.*\n)?"
                  "Options:\n  -h, --help +[^\n]+\n      --version +[^\n]+\n.*")
string(REPLACE ";" "" options_regex "${options_regex}")

expect(0 "${version_regex}" "" no_display --version)
expect(0 "${usage_start}${options_regex}" "" no_display --help)
expect(0 "${usage_start}${options_regex}" "" no_display -h)
# Qt's own options stand before the program's; --help wins over them and
# over a wrong option.
expect(0 "${usage_start}${options_regex}" "" no_display -platform offscreen --help)
expect(0 "${usage_start}${options_regex}" "" no_display --bogus --help)
expect(0 "${version_regex}" "" no_display -t bogus --version)
# Errors name the fault on standard error in quorvex-cli's words, and exit
# 2; Qt's options are no fault.  -v is --value now, which needs its text.
expect(2 "" "(.*\n)?quorvex: unknown option '--bogus'\n${try_help}" offscreen --bogus)
expect(2 "" "(.*\n)?quorvex: unexpected argument 'extra'\n${try_help}" offscreen extra)
expect(2 "" "(.*\n)?quorvex: unexpected argument 'x'\n${try_help}" no_display -platform offscreen x)
expect(2 "" "quorvex: option '-v' needs an argument\n${try_help}" no_display -v)
expect(2 "" "quorvex: unknown type 'bogus'\n${try_help}" no_display -t bogus)
expect(2 "" "quorvex: option '--version' takes no argument\n${try_help}" no_display --version=1)

# A failed write of the answer is reported, and fails.
execute_process(COMMAND ${no_display} ${QUORVEX} --version OUTPUT_FILE /dev/full
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status STREQUAL 2 OR NOT err MATCHES "^quorvex: cannot write to standard output: [^\n]+\n$")
  message(SEND_ERROR "quorvex --version >/dev/full: status ${status}, expected 2\n--- stderr:\n${err}---")
endif()

# A rejected text goes to a terminal escaped, as quorvex-cli shows it: on
# a pseudo-terminal (script), the ESC and BEL bytes come out as \x1b, \x07.
find_program(SCRIPT script)
if(SCRIPT)
  string(ASCII 27 esc)
  string(ASCII 7 bel)
  execute_process(COMMAND ${no_display} ${SCRIPT} -qec "'${QUORVEX}' -x '${esc}]0;x${bel}${esc}[2J'" /dev/null
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  string(FIND "${out}" "${esc}" raw_escape)
  if(NOT status STREQUAL 1 OR NOT out MATCHES "You wrongly entered\\.\\.\\.: \\\\x1b]0;x\\\\x07\\\\x1b\\[2J" OR
     NOT raw_escape EQUAL -1)
    message(SEND_ERROR "quorvex -x ESC... on a terminal: status ${status}\n--- output:\n${out}---")
  endif()
else()
  message(STATUS "script not found: the terminal case is not run")
endif()

# The help fits a terminal of 80 columns: no line is wider than 79.
execute_process(COMMAND ${no_display} ${QUORVEX} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
string(REPLACE "\n" ";" help_lines "${help}")
foreach(line IN LISTS help_lines)
  string(LENGTH "${line}" width)
  if(width GREATER 79)
    message(SEND_ERROR "quorvex --help: a line of ${width} columns:\n${line}")
  endif()
endforeach()
