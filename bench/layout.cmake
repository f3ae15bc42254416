# The layout reader: a window of many aligned children.
add_executable(layout_bench ${CMAKE_CURRENT_SOURCE_DIR}/LayoutReaderBench.cpp)
target_include_directories(layout_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(layout_bench PRIVATE framework framework_testing benchmark::benchmark)
