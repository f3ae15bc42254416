# Layout file syntax (parser and writer) and string lists.
add_project_test(LayoutParserTest LABEL unit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/LayoutParserTest.cpp ${CMAKE_CURRENT_SOURCE_DIR}/StringsTest.cpp
  LIBS framework framework_testing)
target_compile_definitions(LayoutParserTest PRIVATE
  LAYOUT_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data/layouts")
