# At build time: writes the epoch of source_date_epoch.cmake into OUTPUT,
# touching the file only when it changes, so that what is dated by it is
# made again exactly when the date moves (a new commit).
#   cmake -DSOURCE_DIR=... -DFALLBACK=seconds -DOUTPUT=file -P write_source_date_epoch.cmake
include(${CMAKE_CURRENT_LIST_DIR}/source_date_epoch.cmake)
quorvex_source_date_epoch(epoch "${SOURCE_DIR}" "${FALLBACK}")
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "${epoch}\n")
