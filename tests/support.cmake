# Shared test fixtures.
add_library(test_support STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/AppFixture.cpp)
target_include_directories(test_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(test_support PUBLIC framework GTest::gtest)

# A private set of simulated cards (config and state file in a directory of their own),
# for the switchbox's tests and benchmarks and the simulator's own suites.
add_library(test_simulated_cards STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/SimulatedCards.cpp)
target_include_directories(test_simulated_cards PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(test_simulated_cards PUBLIC simdrv_core)

# Real programs started by a test, watched through pipes with deadlines.
add_library(test_child_process STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/ChildProcess.cpp)
target_include_directories(test_child_process PUBLIC ${PROJECT_SOURCE_DIR})

# Stand-ins for a driver that lacks one export: the simulator's own library with that
# export left out of its version script, a libCARDDRV.so in DRIVER_STANDIN_DIR/<export>.
set(DRIVER_STANDIN_DIR ${CMAKE_CURRENT_BINARY_DIR}/carddrv-without)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/simdrv/CARDDRV.map)
function(add_driver_without export)
  if(TARGET carddrv_without_${export})
    return()
  endif()
  file(READ ${PROJECT_SOURCE_DIR}/simdrv/CARDDRV.map driver_map)
  string(REPLACE " ${export};" "" standin_map "${driver_map}")
  if(standin_map STREQUAL driver_map)
    message(FATAL_ERROR "simdrv/CARDDRV.map does not export ${export}")
  endif()
  file(GENERATE OUTPUT ${DRIVER_STANDIN_DIR}/${export}.map CONTENT "${standin_map}")
  add_simulated_driver(carddrv_without_${export} ${DRIVER_STANDIN_DIR}/${export}.map)
  set_target_properties(carddrv_without_${export} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${DRIVER_STANDIN_DIR}/${export})
endfunction()
