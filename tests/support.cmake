# Shared test fixtures.
add_library(test_support STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/AppFixture.cpp)
target_include_directories(test_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(test_support PUBLIC framework GTest::gtest)
