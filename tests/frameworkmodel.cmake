# The component layer: the model on its own (no screen backend; run on Windows too).
add_project_test(FrameworkTest LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CodePage1252Test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FrameworkAccessibilityTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FrameworkComponentTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FrameworkGeometryTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FrameworkMessagesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FrameworkTabOrderTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FrameworkLayoutReaderTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FrameworkTimersIdleTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/LabelTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ListBoxTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/RichEditTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/RtfReaderTest.cpp
  LIBS framework framework_testing)
target_compile_definitions(FrameworkTest PRIVATE
  FRAMEWORK_LAYOUT_DIR="${CMAKE_CURRENT_LIST_DIR}/data/layouts")
