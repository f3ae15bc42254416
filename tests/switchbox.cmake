# The switchbox window on the offscreen Qt screen against the simulated driver
# (integration), and the real program under Xvfb (e2e).
add_project_test(SwitchboxTest LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SwitchboxTest.cpp
  LIBS test_support test_simulated_cards switchbox_form framework_qt CARDDRV)

# The real program under its own Xvfb, driven with xdotool and watched with cardsim and
# screenshots. Pointer and focus are per display, so it runs alone.
add_test(NAME SwitchboxE2E
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/e2e/switchbox_e2e.sh
          $<TARGET_FILE:switchbox> $<TARGET_FILE:cardsim> $<TARGET_FILE_DIR:CARDDRV>
          ${CMAKE_CURRENT_LIST_DIR}/data/switchbox/e2e.conf)
set_tests_properties(SwitchboxE2E PROPERTIES
  LABELS e2e RUN_SERIAL TRUE SKIP_RETURN_CODE 77 TIMEOUT 180)
