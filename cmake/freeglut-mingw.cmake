# freeglut for the Windows build: Debian has no mingw build of it, so its
# source package is built once into the build folder and linked statically.
set(FREEGLUT_MINGW_DIR ${PROJECT_BINARY_DIR}/freeglut)
set(freeglutLibrary ${FREEGLUT_MINGW_DIR}/install/lib/libfreeglut_static.a)
if(NOT EXISTS ${freeglutLibrary})
  message(STATUS "Building freeglut for mingw-w64 in ${FREEGLUT_MINGW_DIR}")
  execute_process(
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-freeglut-mingw.sh ${FREEGLUT_MINGW_DIR}
    RESULT_VARIABLE freeglutResult)
  if(NOT freeglutResult EQUAL 0)
    message(FATAL_ERROR "freeglut for mingw-w64 did not build; see ${FREEGLUT_MINGW_DIR}")
  endif()
endif()
add_library(GLUT::GLUT STATIC IMPORTED)
set_target_properties(GLUT::GLUT PROPERTIES
  IMPORTED_LOCATION ${freeglutLibrary}
  INTERFACE_INCLUDE_DIRECTORIES ${FREEGLUT_MINGW_DIR}/install/include
  INTERFACE_COMPILE_DEFINITIONS FREEGLUT_STATIC
  INTERFACE_LINK_LIBRARIES "opengl32;gdi32;winmm;user32")
