# The upstream part of a Debian version: no epoch, and only the leading numbers and dots, so that
# a binNMU (0.1.0+b1), a revision (0.1.0-1), a backport (0.1.1~bpo12+1) or an NMU (0.1.0+nmu1)
# builds as the release it is made from, while another release's number still differs.
function(ravelinth_upstream_version debianVersion outVar)
  string(REGEX REPLACE "^[0-9]+:" "" version "${debianVersion}")
  if(version MATCHES "^([0-9]+(\\.[0-9]+)*)")
    set(${outVar} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${outVar} "" PARENT_SCOPE)
  endif()
endfunction()
