# Board view controls (board image, highlights, popups, menus, radio panel) and the
# settings program's main window, on the screen backend.
add_project_test(SetupCtrlsTest LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SetupCtrlsBoardImageTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SetupCtrlsHighlightTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SetupCtrlsPopupTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SetupCtrlsMenuTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SetupCtrlsRadioPanelTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SetupCtrlsKeyboardTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SettingsMainFormTest.cpp
  LIBS test_support settings_form ${DIO_SCREEN_BACKEND})
target_compile_definitions(SetupCtrlsTest PRIVATE
  SETUPCTRLS_DATA_DIR="${CMAKE_CURRENT_LIST_DIR}/data/setupctrls")
if(WIN32)
  # The board and the system's controls through Windows' accessibility.
  add_project_test(SetupCtrlsWin32Test LABEL integration
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/Win32BoardAccessibleTest.cpp ${CMAKE_CURRENT_LIST_DIR}/win32/AccessibleClient.cpp
    LIBS test_support settings_form framework_win32 oleacc ole32 oleaut32 uuid)
else()
  # The board through Qt's accessibility.
  add_project_test(SetupCtrlsQtTest LABEL integration
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/QtBoardAccessibleTest.cpp
    LIBS test_support settings_form framework_qt)
endif()

# The setup supporter with its header line, help and support windows.
add_project_test(SetupSupporterTest LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SetupSupporterTest.cpp
  LIBS test_support test_simulated_cards setupctrls carddrv_family ${DIO_SCREEN_BACKEND})
# The installed-cards window loads the driver by name: the test finds the simulated one
# through its own run path, as a program finds an installed one (on Windows beside the
# program).
set_target_properties(SetupSupporterTest PROPERTIES BUILD_RPATH $<TARGET_FILE_DIR:CARDDRV>)
add_dependencies(SetupSupporterTest CARDDRV)

# The setup supporter's calibration cycle.
add_project_test(CalibrationCycleTest LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CalibrationCycleTest.cpp
  LIBS test_support setupctrls ${DIO_SCREEN_BACKEND})
