# The changelog versions a Debian builder gives a release, against the project's version: each
# row is the changelog's version, the project's, and whether the configure goes on.
# Run with cmake -P; fails with every row that goes wrong.
cmake_minimum_required(VERSION 3.16)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/changelog-version.cmake)
set(rows
  "0.1.0|0.1.0|builds"           # the release itself
  "0.1.0+b1|0.1.0|builds"        # a binNMU
  "0.1.0-1|0.1.0|builds"         # a Debian revision, should it stop being native
  "0.1.0+nmu1|0.1.0|builds"      # a native package's NMU
  "0.1.0+deb12u1|0.1.0|builds"   # a stable update
  "0.1.1~bpo12+1|0.1.1|builds"   # a backport
  "0.1.1~qa1|0.1.1|builds"       # an upload before 0.1.1 is released
  "2:0.1.0-3|0.1.0|builds"       # an epoch
  "10.20.300|10.20.300|builds"
  "0.1.0|0.1.1|stops"            # the project bumped alone
  "0.1.1|0.1.0|stops"            # the changelog ahead
  "0.1.1~bpo12+1|0.1.0|stops"
  "0.1|0.1.0|stops"
  "0.1.0.1|0.1.0|stops"
  "0.1.01|0.1.0|stops"
  "v0.1.0|0.1.0|stops"           # no upstream part at all
  "|0.1.0|stops")
set(wrong "")
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 debianVersion)
  list(GET fields 1 projectVersion)
  list(GET fields 2 expected)
  ravelinth_upstream_version("${debianVersion}" upstream)
  if(upstream STREQUAL projectVersion)
    set(outcome builds)
  else()
    set(outcome stops)
  endif()
  if(NOT outcome STREQUAL expected)
    string(APPEND wrong "\n  ${debianVersion} against ${projectVersion}: ${outcome} (upstream "
      "part '${upstream}'), should have ${expected}")
  endif()
endforeach()
if(wrong)
  message(FATAL_ERROR "changelog versions judged wrongly:${wrong}")
endif()
