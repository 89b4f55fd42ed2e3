# CPack runs this after it has built the .deb (CPACK_PACKAGE_FILES) and
# before it copies it out.  The ar archive's members (debian-binary,
# control.tar.gz, data.tar.gz) carry the modes their files had, which the
# umask decides (rw-rw-r-- under umask 002); each gets rw-r--r--, the mode
# dpkg-deb gives them, so that the package is the same under any umask.
#
# An ar archive is "!<arch>\n", then per member a header of 60 ASCII
# characters (name 16, time 12, owner 6, group 6, mode 8 in octal, size 10
# in decimal, "`\n") and its data, padded to an even length.  The mode is
# written over in place.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${deb}" size)
  file(READ "${deb}" magic LIMIT 8)
  if(NOT magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "${deb} is not an ar archive")
  endif()
  set(at 8)
  while(at LESS size)
    file(READ "${deb}" header OFFSET ${at} LIMIT 60)
    string(SUBSTRING "${header}" 58 2 end)
    string(SUBSTRING "${header}" 40 8 mode)
    string(SUBSTRING "${header}" 48 10 length)
    string(STRIP "${length}" length)
    if(NOT end STREQUAL "`\n" OR NOT length MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${deb}: no ar member header at byte ${at}")
    endif()
    if(NOT mode STREQUAL "100644  ")
      math(EXPR mode_at "${at} + 40")
      execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "100644  "
                      COMMAND dd "of=${deb}" bs=1 seek=${mode_at} count=8 conv=notrunc status=none
                      RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "cannot set the mode of a member of ${deb}")
      endif()
    endif()
    math(EXPR at "${at} + 60 + ${length} + ${length} % 2")
  endwhile()
endforeach()
