# The switchbox window on the offscreen Qt screen against the simulated driver
# (integration), and the real program under Xvfb (e2e).
add_project_test(SwitchboxTest LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SwitchboxTest.cpp
  LIBS test_support switchbox_form framework_qt CARDDRV simdrv_core)
