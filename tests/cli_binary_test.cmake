# Runs the built quorvex-cli and checks its output and exit status, and what
# only the real program shows: its standard streams on /dev/full and on a
# pipe whose reader goes away.
#   cmake -DCLI="[EMULATOR;]quorvex-cli" -DWORK=folder -P cli_binary_test.cmake
function(expect_run expected_status expected_out)
  execute_process(COMMAND ${CLI} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "quorvex-cli ${ARGN}: status ${status}, expected ${expected_status}\n${err}")
  endif()
  if(NOT out STREQUAL expected_out)
    message(FATAL_ERROR "quorvex-cli ${ARGN}: printed\n[${out}]\nexpected\n[${expected_out}]")
  endif()
endfunction()

# Standard output on a full device: a message and status 2, for the actions
# and both subcommands.
function(expect_write_error)
  execute_process(COMMAND ${CLI} ${ARGN} RESULT_VARIABLE status OUTPUT_FILE /dev/full ERROR_VARIABLE err)
  if(NOT status EQUAL 2 OR NOT err MATCHES "^quorvex-cli: write error: No space left on device\n$")
    message(FATAL_ERROR "quorvex-cli ${ARGN} > /dev/full: status ${status}, said [${err}]")
  endif()
endfunction()

expect_run(0 "Hex: 3d cc cc cd\nHex - byteswapped: cd cc cc 3d \nValue: 0.1\nType: Float\n"
           --type float --value 0.1)
expect_run(0 "Hex: 3d cc cc cd\nHex - byteswapped: cd cc cc 3d \nValue: 0.1\nType: Float\n"
           -tfloat --val=0.1 --)
expect_run(1 "Hex: 41\nHex - byteswapped: 69 57 \nValue: 22377\nType: Short\n" -t short -x 41)
expect_run(2 "" --type int)

execute_process(COMMAND ${CLI} --version RESULT_VARIABLE status OUTPUT_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out MATCHES "^quorvex-cli \\(Quorvex\\) [0-9]+\\.[0-9]+\\.[0-9]+\nCopyright")
  message(FATAL_ERROR "quorvex-cli --version: status ${status}, printed [${out}]")
endif()

file(WRITE ${WORK}/values.txt "1.5\n0.1\n")
expect_run(0 "3f f8 00 00 00 00 00 00\n3f b9 99 99 99 99 99 9a\n" encode ${WORK}/values.txt)
expect_run(2 "" dump ${WORK}/no-such-file)
expect_write_error()
expect_write_error(--help)
expect_write_error(encode ${WORK}/values.txt)
expect_write_error(dump ${WORK}/values.txt)

# A reader that stops early ends the output quietly, with success.
execute_process(COMMAND ${CLI} dump -t short /dev/zero COMMAND head -c 100
                RESULTS_VARIABLE statuses OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(LENGTH "${out}" length)
if(NOT statuses STREQUAL "0;0" OR NOT err STREQUAL "" OR NOT length EQUAL 100)
  message(FATAL_ERROR "quorvex-cli dump /dev/zero | head -c 100: statuses ${statuses}, said [${err}]")
endif()
