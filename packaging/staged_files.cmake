# CPack runs this after installing (and stripping) into its staging folder
# and before it builds the package.
#
# The programs lose their .comment section (the compilers' version texts),
# as dh_strip does for Debian's packages.
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS files)
  if(NOT IS_SYMLINK "${file}")
    file(READ "${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
      execute_process(COMMAND "${CPACK_QUORVEX_STRIP}" --remove-section=.comment "${file}" RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "cannot remove the .comment section of ${file}")
      endif()
    endif()
  endif()
endforeach()

# Every file and folder there gets the time
# SOURCE_DATE_EPOCH, as set in the environment, else the time of the
# source tree's last commit, else midnight of the release date, so that
# two builds of one commit give the same bytes.
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
  execute_process(COMMAND git -C "${CPACK_QUORVEX_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
    set(epoch "${CPACK_QUORVEX_RELEASE_EPOCH}")
  endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: ${epoch}")
endif()
# The generator exports it too, for the archives it writes.
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
list(APPEND entries "${CPACK_TEMPORARY_DIRECTORY}")
foreach(entry IN LISTS entries)
  execute_process(COMMAND touch --no-dereference --date=@${epoch} "${entry}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot set the time of ${entry}")
  endif()
endforeach()
