# Inputs the fuzzers found, kept in data/fuzz-regressions/<target>/ once fixed, replayed
# through the fuzz target's own entry point (built here without libFuzzer). A target gets
# its case as soon as its folder holds an input.
function(add_fuzz_replay target source)
  set(kept ${CMAKE_CURRENT_SOURCE_DIR}/data/fuzz-regressions/${target})
  if(NOT IS_DIRECTORY ${kept})
    return()
  endif()
  add_executable(fuzz_replay_${target} ${PROJECT_SOURCE_DIR}/fuzz/${source}
                                       ${CMAKE_CURRENT_SOURCE_DIR}/support/FuzzReplayMain.cpp)
  target_link_libraries(fuzz_replay_${target} PRIVATE ${ARGN})
  target_include_directories(fuzz_replay_${target} PRIVATE ${PROJECT_SOURCE_DIR})
  add_test(NAME FuzzRegressions.${target} COMMAND fuzz_replay_${target} ${kept})
  set_tests_properties(FuzzRegressions.${target} PROPERTIES LABELS unit)
endfunction()

add_fuzz_replay(layout LayoutFuzzer.cpp setupctrls framework framework_testing)
add_fuzz_replay(jpeg JpegFuzzer.cpp framework framework_testing)
add_fuzz_replay(rtf RtfFuzzer.cpp framework framework_testing)
add_fuzz_replay(simconfig SimConfigFuzzer.cpp simdrv_core)
