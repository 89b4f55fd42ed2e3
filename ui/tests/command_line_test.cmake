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
set(usage_start "Usage: [^\n]*quorvex \\[options\\]\n")

include(${CMAKE_CURRENT_LIST_DIR}/expect_run.cmake)

string(REGEX REPLACE "([][()+.*?^$\\|])" "\\\\\\1" version_regex "${version_text}")
set(options_regex "(.*\n)?Options:\n  -h, --help +[^\n]+\n  -v, --version +[^\n]+\n")

expect(0 "${version_regex}" "" no_display --version)
expect(0 "${version_regex}" "" no_display -v)
expect(0 "${usage_start}${options_regex}" "" no_display --help)
expect(0 "${usage_start}${options_regex}" "" no_display -h)
# Qt's own options stand before the program's; --help wins over them.
expect(0 "${usage_start}${options_regex}" "" no_display -platform offscreen --help)
# Errors name the fault on standard error, with the usage, and exit 2; Qt's
# options are no fault.
expect(2 "" "(.*\n)?quorvex: Unknown option 'bogus'\\.\n${usage_start}${options_regex}" offscreen --bogus)
expect(2 "" "(.*\n)?quorvex: Unexpected argument 'extra'\\.\n${usage_start}${options_regex}" offscreen extra)
expect(2 "" "(.*\n)?quorvex: Unexpected argument 'x'\\.\n${usage_start}${options_regex}" no_display
       -platform offscreen x)

# A failed write of the answer is reported, and fails.
execute_process(COMMAND ${no_display} ${QUORVEX} --version OUTPUT_FILE /dev/full
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status STREQUAL 2 OR NOT err MATCHES "^quorvex: cannot write to standard output: [^\n]+\n$")
  message(SEND_ERROR "quorvex --version >/dev/full: status ${status}, expected 2\n--- stderr:\n${err}---")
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
