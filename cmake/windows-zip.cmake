# Run by CPack after each package (CPACK_POST_BUILD_SCRIPTS): the zip made again so that two
# builds of one commit, in any folders, give the same bytes. Its entries are sorted by name and
# carry SOURCE_DATE_EPOCH's time (else the last commit's: cmake/windows-package-date.cmake),
# with no extra fields (zip -X: no Unix times, owners or groups); the modes are the ones the
# install gave.
if(NOT CPACK_GENERATOR STREQUAL "ZIP")
  return()
endif()
find_program(ZIP_PROGRAM zip)
find_program(TOUCH_PROGRAM touch)
if(NOT ZIP_PROGRAM OR NOT TOUCH_PROGRAM)
  message(FATAL_ERROR "zip not found (Debian package zip); it makes the Windows zip")
endif()

# Set by cmake/windows-package-date.cmake where it was not.
set(epoch "$ENV{SOURCE_DATE_EPOCH}")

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
