# The board view controls on the model alone, whose headless backend makes no windows
# (run on Windows too).
add_project_test(SetupCtrlsHeadlessTest LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SetupCtrlsHeadlessTest.cpp
  LIBS setupctrls)
