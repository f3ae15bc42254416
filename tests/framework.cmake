# The component layer on the Qt backend (the model on its own: frameworkmodel.cmake).
# Windows on the offscreen Qt screen: pointer, activation, closing, painting, error reports.
add_project_test(FrameworkQtTest LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FrameworkPointerTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FrameworkFormsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FrameworkPaintTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FrameworkExceptionsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/QtListBoxTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/QtRichEditTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/QtTextTest.cpp
  LIBS test_support framework_qt)

# The model's unit tests link the model alone: no Qt library among what they need.
find_program(READELF readelf REQUIRED)
add_test(NAME ModelUnitTestsLinkWithoutQt
  COMMAND ${CMAKE_COMMAND} -DREADELF=${READELF}
          "-DBINARIES=$<TARGET_FILE:FrameworkTest>;$<TARGET_FILE:GraphicsTest>;$<TARGET_FILE:LayoutParserTest>;$<TARGET_FILE:SetupCtrlsHeadlessTest>"
          -P ${CMAKE_CURRENT_LIST_DIR}/CheckNoQtLinked.cmake)
set_tests_properties(ModelUnitTestsLinkWithoutQt PROPERTIES LABELS unit)
