# Fails when any of BINARIES records a Qt library among the shared libraries it needs.
# Run as: cmake -DREADELF=... -DBINARIES="a;b" -P CheckNoQtLinked.cmake
foreach(binary IN LISTS BINARIES)
  execute_process(COMMAND ${READELF} -d ${binary} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT dynamic MATCHES "NEEDED")
    message(FATAL_ERROR "cannot read the dynamic section of ${binary}")
  endif()
  if(dynamic MATCHES "libQt[0-9A-Za-z]*\\.so")
    message(FATAL_ERROR "${binary} links ${CMAKE_MATCH_0}: the model must build without Qt")
  endif()
  message(STATUS "${binary}: no Qt library")
endforeach()
