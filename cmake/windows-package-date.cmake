# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE): the programs' PE time stamps, which
# CPack's strip writes again, and the zip's entry times (cmake/windows-zip.cmake) are
# SOURCE_DATE_EPOCH's; where it is unset, the last commit's, so that cpack run by hand in a
# build gives the same bytes as scripts/package-windows.sh.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  execute_process(COMMAND git log -1 --format=%ct
    WORKING_DIRECTORY ${CPACK_RAVELINTH_SOURCE_DIR} OUTPUT_VARIABLE epoch
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "No SOURCE_DATE_EPOCH and no git history for the packages' times")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
