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

# Every file and folder there gets the time SOURCE_DATE_EPOCH (as set in
# the environment, else the time of the source tree's last commit, else
# midnight of the release date) and a mode that no umask changes:
# rwxr-xr-x for the folders and the programs, rw-r--r-- for the rest, so
# that two builds of one commit give the same bytes.
include("${CPACK_QUORVEX_SOURCE_DIR}/cmake/source_date_epoch.cmake")
quorvex_source_date_epoch(epoch "${CPACK_QUORVEX_SOURCE_DIR}" "${CPACK_QUORVEX_RELEASE_EPOCH}")
# The generator exports it too, for the archives it writes.
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
list(APPEND entries "${CPACK_TEMPORARY_DIRECTORY}")
set(rwxr_xr_x OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(rw_r__r__ OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
foreach(entry IN LISTS entries)
  if(IS_SYMLINK "${entry}")
  elseif(IS_DIRECTORY "${entry}" OR entry MATCHES "/usr/bin/[^/]+$")
    file(CHMOD "${entry}" PERMISSIONS ${rwxr_xr_x})
  else()
    file(CHMOD "${entry}" PERMISSIONS ${rw_r__r__})
  endif()
  execute_process(COMMAND touch --no-dereference --date=@${epoch} "${entry}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot set the time of ${entry}")
  endif()
endforeach()
