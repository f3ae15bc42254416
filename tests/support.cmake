# Shared test fixtures, for the screen backend the build has (the test programs link the
# backend itself: its registration lives in an object library).
add_library(test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/support/AppFixture.cpp
                                ${CMAKE_CURRENT_LIST_DIR}/support/NativeWindow.cpp)
target_include_directories(test_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(test_support PUBLIC framework framework_testing GTest::gtest)
if(WIN32)
  target_sources(test_support PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support/NativeWindowWin32.cpp)
  target_link_libraries(test_support PUBLIC comctl32 gdi32 user32)
else()
  target_sources(test_support PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support/NativeWindowQt.cpp)
  target_link_libraries(test_support PUBLIC Qt6::Widgets)
endif()

# A private set of simulated cards (config and state file in a directory of their own),
# for the switchbox's tests and benchmarks and the simulator's own suites.
add_library(test_simulated_cards STATIC ${CMAKE_CURRENT_LIST_DIR}/support/SimulatedCards.cpp)
if(WIN32)
  target_sources(test_simulated_cards PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support/TestEnvironmentWin32.cpp)
else()
  target_sources(test_simulated_cards PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support/TestEnvironmentPosix.cpp)
endif()
target_include_directories(test_simulated_cards PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(test_simulated_cards PUBLIC simdrv_core)

# The rest runs programs and builds driver stand-ins the POSIX way: Linux only.
if(WIN32)
  return()
endif()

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
