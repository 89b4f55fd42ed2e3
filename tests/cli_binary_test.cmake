# Runs the built quorvex-cli and checks its output and exit status.
function(expect_run expected_status expected_out)
  execute_process(COMMAND ${CLI} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "quorvex-cli ${ARGN}: status ${status}, expected ${expected_status}\n${err}")
  endif()
  if(NOT out STREQUAL expected_out)
    message(FATAL_ERROR "quorvex-cli ${ARGN}: printed\n[${out}]\nexpected\n[${expected_out}]")
  endif()
endfunction()

expect_run(0 "Hex: 3d cc cc cd\nHex - byteswapped: cd cc cc 3d \nValue: 0.1\nType: Float\n"
           --type float --value 0.1)
expect_run(1 "Hex: 41\nHex - byteswapped: 69 57 \nValue: 22377\nType: Short\n" -t short -x 41)
expect_run(2 "" --type int)
