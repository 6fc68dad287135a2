# The Windows packages: the zip (the default generator) and an installer made by NSIS
# (cpack -G NSIS) from the template in cmake/nsis/: both programs under Program Files (or the
# user's own programs folder), "Open with" for .bmp files without taking the default, an entry
# in the system's list of programs, and an uninstaller that removes all.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME ravelinth-${PROJECT_VERSION}-win64)
# The zip made again, the same bytes from any build of one commit (cmake/windows-zip.cmake).
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/windows-zip.cmake)
set(CPACK_RAVELINTH_SOURCE_DIR ${PROJECT_SOURCE_DIR})
# Every cpack run dated alike, SOURCE_DATE_EPOCH set or not (the exes' time stamps too).
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/windows-package-date.cmake)
# The NSIS commands below are written as NSIS reads them, backslashes and all.
set(CPACK_VERBATIM_VARIABLES ON)
# Installed 64-bit programs: a 64-bit, Unicode installer, which sees the registry's and Program
# Files' 64-bit views.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
# CPack finds NSIS.template.in there before its own.
list(PREPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake/nsis)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Ravelinth)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Ravelinth)
set(CPACK_NSIS_PACKAGE_NAME Ravelinth)
set(CPACK_NSIS_DISPLAY_NAME Ravelinth)
set(CPACK_NSIS_INSTALLED_ICON_NAME ravelinth.exe)
set(CPACK_NSIS_MUI_ICON ${windowsIcon})
set(CPACK_NSIS_MUI_UNIICON ${windowsIcon})
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_URL_INFO_ABOUT ${PROJECT_HOMEPAGE_URL})
set(CPACK_RAVELINTH_COPYRIGHT ${RAVELINTH_COPYRIGHT})
set(CPACK_NSIS_CONTACT "ravelinth@lanvel-quessart.example")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_BINARY_DIR}/windows-texts/LICENSE.txt)
# "Open with" for .bmp: a ProgID that .bmp lists among its OpenWithProgids, and the launcher's
# entry under Applications with .bmp as its one supported type. Neither touches .bmp's own
# default value, so the user's default program stays. SHCTX: the machine's classes in an
# all-users install, the user's in a per-user one.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [=[
  WriteRegStr SHCTX "Software\Classes\Ravelinth.bmp" "" "BMP picture"
  WriteRegStr SHCTX "Software\Classes\Ravelinth.bmp" "FriendlyTypeName" "BMP picture"
  WriteRegStr SHCTX "Software\Classes\Ravelinth.bmp\DefaultIcon" "" "$INSTDIR\ravelinth-open.exe,0"
  WriteRegStr SHCTX "Software\Classes\Ravelinth.bmp\shell\open\command" "" '"$INSTDIR\ravelinth-open.exe" "%1"'
  WriteRegStr SHCTX "Software\Classes\.bmp\OpenWithProgids" "Ravelinth.bmp" ""
  WriteRegStr SHCTX "Software\Classes\Applications\ravelinth-open.exe" "FriendlyAppName" "Ravelinth"
  WriteRegStr SHCTX "Software\Classes\Applications\ravelinth-open.exe\SupportedTypes" ".bmp" ""
  WriteRegStr SHCTX "Software\Classes\Applications\ravelinth-open.exe\shell\open\command" "" '"$INSTDIR\ravelinth-open.exe" "%1"'
  ; SHCNE_ASSOCCHANGED: Explorer rereads the associations.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
]=])
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS [=[
  DeleteRegKey SHCTX "Software\Classes\Ravelinth.bmp"
  DeleteRegKey SHCTX "Software\Classes\Applications\ravelinth-open.exe"
  DeleteRegValue SHCTX "Software\Classes\.bmp\OpenWithProgids" "Ravelinth.bmp"
  ; .bmp's keys only where nothing else is left in them: where the install made them.
  DeleteRegKey /ifempty SHCTX "Software\Classes\.bmp\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.bmp"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
]=])
