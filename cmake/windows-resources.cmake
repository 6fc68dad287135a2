# The Windows programs' resources: one icon with the sizes Explorer asks for, rendered from the
# desktop's SVG; a VERSIONINFO of the project's version; the manifest (windows/program.manifest).
enable_language(RC)
find_program(RSVG_CONVERT rsvg-convert)
find_program(ICOTOOL icotool)
if(NOT RSVG_CONVERT OR NOT ICOTOOL)
  message(FATAL_ERROR "rsvg-convert or icotool not found (Debian packages librsvg2-bin and "
    "icoutils); they make the programs' icon")
endif()
set(windowsIconDir ${PROJECT_BINARY_DIR}/windows-icon)
set(windowsIcon ${windowsIconDir}/ravelinth.ico)
set(iconSource ${PROJECT_SOURCE_DIR}/desktop/ravelinth.svg)
set(iconPngs)
foreach(size 16 32 48 256)
  list(APPEND iconPngs ${windowsIconDir}/${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${windowsIcon}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${windowsIconDir}
  COMMAND ${RSVG_CONVERT} -w 16 -h 16 -o ${windowsIconDir}/16.png ${iconSource}
  COMMAND ${RSVG_CONVERT} -w 32 -h 32 -o ${windowsIconDir}/32.png ${iconSource}
  COMMAND ${RSVG_CONVERT} -w 48 -h 48 -o ${windowsIconDir}/48.png ${iconSource}
  COMMAND ${RSVG_CONVERT} -w 256 -h 256 -o ${windowsIconDir}/256.png ${iconSource}
  # The 256 px image kept as PNG, as Windows Vista and later read it; the others as bitmaps.
  COMMAND ${ICOTOOL} -c -o ${windowsIcon} ${windowsIconDir}/16.png ${windowsIconDir}/32.png
          ${windowsIconDir}/48.png -r ${windowsIconDir}/256.png
  DEPENDS ${iconSource}
  VERBATIM)
add_custom_target(windows_icon DEPENDS ${windowsIcon})

# Gives target its resources; description is its line in Explorer's properties; the file's
# name, where not target.exe, follows.
function(ravelinth_windows_resources target description)
  set(RC_NAME ${target})
  set(RC_FILE_NAME ${target}.exe)
  if(ARGC GREATER 2)
    set(RC_FILE_NAME ${ARGV2})
  endif()
  set(RC_DESCRIPTION ${description})
  set(RC_ICON ${windowsIcon})
  set(RC_MANIFEST ${PROJECT_SOURCE_DIR}/windows/program.manifest)
  set(rc ${PROJECT_BINARY_DIR}/windows-resources/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES
    OBJECT_DEPENDS "${windowsIcon};${PROJECT_SOURCE_DIR}/windows/program.manifest")
  add_dependencies(${target} windows_icon)
endfunction()
