# List box: a calibration reading's eight replaced lines against a full refill, offscreen.
add_executable(listbox_bench ${CMAKE_CURRENT_SOURCE_DIR}/ListBoxBench.cpp)
target_include_directories(listbox_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(listbox_bench PRIVATE framework_qt benchmark::benchmark)
