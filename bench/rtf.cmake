# Rich text: reading RTF into paragraphs of runs, for the help document and for
# large and hostile input.
add_executable(rtf_bench ${CMAKE_CURRENT_SOURCE_DIR}/RtfReaderBench.cpp)
target_include_directories(rtf_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(rtf_bench PRIVATE framework framework_testing benchmark::benchmark)
