# Writes one man page at build time, PAGE.gz:
#   cmake -DHELP2MAN=... -DGZIP=... -DPROGRAM=... -DINCLUDE=x.h2m -DPAGE=x.1
#         -DSOURCE_DATE=file -P write_man_page.cmake
# help2man dates the page by SOURCE_DATE_EPOCH, here the seconds in the file
# SOURCE_DATE (the last commit's time), not by the month it runs in.  In the
# COPYRIGHT section that --version gives, the licence line keeps a line of
# its own instead of running on after the copyright holder; the page is
# gzipped without a name or time stamp.
file(STRINGS "${SOURCE_DATE}" epoch LIMIT_COUNT 1)
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
execute_process(COMMAND "${HELP2MAN}" --no-info --section=1 "--include=${INCLUDE}" "--output=${PAGE}" "${PROGRAM}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man could not write ${PAGE}")
endif()
file(READ "${PAGE}" text)
string(REGEX REPLACE "(\n\\.SH COPYRIGHT\n[^\n]*\n)(License)" "\\1.br\n\\2" text "${text}")
file(WRITE "${PAGE}" "${text}")
execute_process(COMMAND "${GZIP}" -9 --no-name --force "${PAGE}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${PAGE}")
endif()
