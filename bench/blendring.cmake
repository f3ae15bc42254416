# Highlight ring blend: reference loop against the fast path, and the three
# pictures of a control.
add_executable(blendring_bench ${CMAKE_CURRENT_SOURCE_DIR}/BlendRingBench.cpp)
target_include_directories(blendring_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(blendring_bench PRIVATE setupctrls_blend benchmark::benchmark)
