# JPEG pictures: loading the photograph, and failing on a few bytes that claim a huge one.
add_executable(jpeg_bench ${CMAKE_CURRENT_SOURCE_DIR}/JpegLoadBench.cpp)
target_include_directories(jpeg_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(jpeg_bench PRIVATE framework framework_testing benchmark::benchmark)
target_compile_definitions(jpeg_bench PRIVATE CARD_JPEG="${PROJECT_SOURCE_DIR}/settings/data/card.jpg")
