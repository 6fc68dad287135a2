# Run by CPack after each package (CPACK_POST_BUILD_SCRIPTS): the zip made again so that two
# builds of one commit, in any folders, give the same bytes. Its entries are sorted by name and
# carry SOURCE_DATE_EPOCH's time (else the last commit's), with no extra fields (zip -X: no
# Unix times, owners or groups); the modes are the ones the install gave.
if(NOT CPACK_GENERATOR STREQUAL "ZIP")
  return()
endif()
find_program(ZIP_PROGRAM zip)
find_program(TOUCH_PROGRAM touch)
if(NOT ZIP_PROGRAM OR NOT TOUCH_PROGRAM)
  message(FATAL_ERROR "zip not found (Debian package zip); it makes the Windows zip")
endif()

set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(NOT epoch MATCHES "^[0-9]+$")
  execute_process(COMMAND git log -1 --format=%ct
    WORKING_DIRECTORY ${CPACK_RAVELINTH_SOURCE_DIR} OUTPUT_VARIABLE epoch
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "No SOURCE_DATE_EPOCH and no git history for the zip's entry times")
endif()

set(top ${CPACK_TOPLEVEL_DIRECTORY})
file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE ${top} ${top}/${CPACK_PACKAGE_FILE_NAME}/*)
list(SORT entries)
foreach(entry IN LISTS entries)
  execute_process(COMMAND ${TOUCH_PROGRAM} -d @${epoch} ${entry} WORKING_DIRECTORY ${top}
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "touch could not date ${entry}")
  endif()
endforeach()
foreach(zip IN LISTS CPACK_PACKAGE_FILES)
  file(REMOVE ${zip})
  # A zip keeps local times: UTC's, the same everywhere.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP_PROGRAM} -X -D -q -9 ${zip} ${entries}
    WORKING_DIRECTORY ${top} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "zip could not make ${zip}")
  endif()
endforeach()
