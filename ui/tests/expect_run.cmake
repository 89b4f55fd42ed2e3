# expect(<status> <stdout regex> <stderr regex> <environment> ARGS...):
# runs ${QUORVEX} ARGS... under the command list named <environment>; each
# regex must match the whole text.
function(expect status out_regex err_regex environment)
  execute_process(COMMAND ${${environment}} ${QUORVEX} ${ARGN}
                  RESULT_VARIABLE got_status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  set(problems "")
  if(NOT got_status STREQUAL status)
    string(APPEND problems "  status ${got_status}, expected ${status}\n")
  endif()
  if(NOT out MATCHES "^${out_regex}$")
    string(APPEND problems "  standard output does not match ^${out_regex}$\n")
  endif()
  if(NOT err MATCHES "^${err_regex}$")
    string(APPEND problems "  standard error does not match ^${err_regex}$\n")
  endif()
  if(problems)
    message(SEND_ERROR "quorvex ${ARGN} (${environment}):\n${problems}--- stdout:\n${out}--- stderr:\n${err}---")
  endif()
endfunction()
