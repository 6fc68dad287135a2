# The unit test programs, one per file of this folder and named after it: the
# one list that the Linux build (tests/CMakeLists.txt), the tsan preset
# (through the unit_tests target) and the Windows build (tests/windows/) take
# them from. Those that need POSIX (special files, named pipes, child
# processes, worker threads on a CPU set) stay out of the Windows build, as
# do the X desktop's record, the X message box's layout and the X error spans,
# which only the X11 programs keep.
set(unitPrograms
  loader_test
  platform_seams_test
  pixel_order_test
  read_pixels_test
  placement_test
  generated_files_test)
set(posixUnitPrograms
  valid_utf8_test
  bitmap_file_check_test
  loader_posix_test
  pipe_test
  parallel_read_test
  desktop_record_test
  message_box_layout_test
  x_errors_test)

# A file of this folder in neither list would never be built or run.
file(GLOB unitFiles RELATIVE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
foreach(file IN LISTS unitFiles)
  string(REGEX REPLACE "\\.cpp$" "" program ${file})
  if(NOT program IN_LIST unitPrograms AND NOT program IN_LIST posixUnitPrograms)
    message(FATAL_ERROR "tests/unit/${file} is in neither list of tests/unit/programs.cmake")
  endif()
endforeach()
