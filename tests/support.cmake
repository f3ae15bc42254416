# Shared test fixtures.
add_library(test_support STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/AppFixture.cpp)
target_include_directories(test_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(test_support PUBLIC framework GTest::gtest)

# A private set of simulated cards (config and state file in a directory of their own),
# for the switchbox's tests and benchmarks and the simulator's own suites.
add_library(test_simulated_cards STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/SimulatedCards.cpp)
target_include_directories(test_simulated_cards PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(test_simulated_cards PUBLIC simdrv_core)
