# Runs the built quorvex without a display, as a user would over ssh:
#   cmake -DQUORVEX=path/to/quorvex -P no_display_test.cmake
# With no display, or one that cannot be opened, it says so in one line and
# exits 1, without Qt's abort; a wrong option is a usage error (status 2)
# and a rejected text fails (status 1) with or without a display; a help
# that cannot be written fails with 2.
set(no_display ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM)
# A display number no server listens on.
set(closed_display ${CMAKE_COMMAND} -E env DISPLAY=:4093 --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM)
set(try_help "Try 'quorvex --help' for more information\\.\n")

include(${CMAKE_CURRENT_LIST_DIR}/expect_run.cmake)

expect(1 "" "quorvex: cannot open display: [^\n]+\n" no_display)
expect(1 "" "quorvex: cannot open display: :4093\n" closed_display)
expect(1 "" "quorvex: cannot open display: [^\n]+\n" no_display -style fusion)
expect(2 "" "quorvex: unknown option '--bogus'\n${try_help}" no_display --bogus)
expect(2 "" "quorvex: unknown option '--bogus'\n${try_help}" closed_display --bogus)
expect(2 "" "quorvex: unexpected argument 'x'\n${try_help}" no_display x)
# A text its field does not take is told before any display is needed.
expect(1 "" "You wrongly entered\\.\\.\\.: zz\n" no_display -x zz)
expect(1 "" "You wrongly entered\\.\\.\\.: zz\n" closed_display -t bfloat16 -x zz)

execute_process(COMMAND ${no_display} ${QUORVEX} --help OUTPUT_FILE /dev/full
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status STREQUAL 2 OR NOT err MATCHES "^quorvex: cannot write to standard output: [^\n]+\n$")
  message(SEND_ERROR "quorvex --help >/dev/full: status ${status}, expected 2\n--- stderr:\n${err}---")
endif()
