# The suites that run as Windows programs (tools/build-windows.sh, run by
# tools/test-windows.sh under Wine): the model's unit tests, and the integration tests
# that do not depend on Qt, on the Win32 backend. Each program is one CTest test (a Wine
# process per test case would cost more than the cases themselves); the emulator that
# the build configures (tools/wine-run.sh) starts them. All carry the label `windows`.

# add_project_test(NAME LABEL <unit|integration> [SERIAL] SOURCES ... LIBS ...)
function(add_project_test name)
  cmake_parse_arguments(T "SERIAL" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  add_test(NAME ${name} COMMAND ${name})
  set(serial FALSE)
  if(T_SERIAL)
    set(serial TRUE)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "windows;${T_LABEL}" RUN_SERIAL ${serial})
endfunction()

# The model on its own.
add_project_test(FrameworkTest LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CodePage1252Test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FrameworkComponentTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FrameworkGeometryTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FrameworkMessagesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FrameworkLayoutReaderTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FrameworkTimersIdleTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/LabelTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ListBoxTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/RichEditTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/RtfReaderTest.cpp
  LIBS framework)
target_compile_definitions(FrameworkTest PRIVATE
  FRAMEWORK_LAYOUT_DIR="${CMAKE_CURRENT_LIST_DIR}/data/layouts")

add_project_test(GraphicsTest LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GraphicsColorFontTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GraphicsCanvasTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GraphicsBitmapTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GraphicsPictureTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/JPEGImageTest.cpp
  LIBS framework JPEG::JPEG)

add_project_test(LayoutParserTest LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LayoutParserTest.cpp ${CMAKE_CURRENT_LIST_DIR}/StringsTest.cpp
  LIBS framework)
target_compile_definitions(LayoutParserTest PRIVATE
  LAYOUT_TEST_DATA_DIR="${CMAKE_CURRENT_LIST_DIR}/data/layouts")

add_project_test(BlendRingTest LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BlendRingTest.cpp
  LIBS setupctrls_blend)

add_project_test(CardPhotoTest LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CardPhotoTest.cpp
  LIBS JPEG::JPEG)
target_compile_definitions(CardPhotoTest PRIVATE
  CARD_JPEG="${PROJECT_SOURCE_DIR}/settings/data/card.jpg"
  MAIN_ICON="${PROJECT_SOURCE_DIR}/settings/data/MAINICON.ico")

add_project_test(SetupCtrlsHeadlessTest LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SetupCtrlsHeadlessTest.cpp
  LIBS setupctrls)
