# The time that dates what a build makes (the month of the man pages, every
# file of the .deb): SOURCE_DATE_EPOCH as set, else the time of the source
# tree's last commit, else `fallback` (midnight of the release date), so
# that two builds of one commit give the same bytes in any month.
#   quorvex_source_date_epoch(epoch ${PROJECT_SOURCE_DIR} ${QUORVEX_RELEASE_EPOCH})
function(quorvex_source_date_epoch out source_dir fallback)
  if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  else()
    execute_process(COMMAND git -C "${source_dir}" log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
      set(epoch "${fallback}")
    endif()
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: ${epoch}")
  endif()
  set(${out} "${epoch}" PARENT_SCOPE)
endfunction()
