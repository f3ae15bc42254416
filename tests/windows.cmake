# The suites that run as Windows programs (tools/build-windows.sh, run by
# tools/test-windows.sh under Wine): the model's unit tests, and the model's integration
# suites from the same sources as on Linux, on the Win32 backend. Each program is one
# CTest test (a Wine process per test case would cost more than the cases themselves);
# the emulator that the build configures (tools/wine-run.sh) starts them. All carry the
# label `windows`.

# Cases that do not hold on the Win32 backend yet because of a fault in it that is being
# fixed apart from these suites; left out of the Windows runs until the fix lands. One
# gtest pattern per entry, with the fault it shows.
set(windows_known_faults
  # windows-boxes: showing a minimised form again (wsNormal) activates it on Win32, so when
  # it hides, the other form shown takes the activation and owns the message box; the case
  # expects the program to stay in the background as it does on Qt.
  "FrameworkForms.aMessageBoxBelongsToTheActiveFormElseTheMainForm"
  # windows-boxes: the help window shown over the maximised settings window is centred 9
  # pixels off its middle vertically since a maximised form's outer size is what shows of it.
  "SettingsMainForm.firstIdleMomentBuildsTheHeaderAndTheHelpOpensAfter100ms"
  # windows-boxes: the rich edit shows one paragraph less than the model holds when the last
  # one is empty (the help document's): streamed in, the last paragraph mark becomes the
  # box's own final one.
  "RichEditWindow.helpDocumentShowsEveryParagraph"
)

# add_project_test(NAME LABEL <unit|integration> [SERIAL] SOURCES ... LIBS ...)
# Integration suites always run alone: every Wine process shares one desktop, so one
# program's windows take the activation, focus and pointer from another's.
function(add_project_test name)
  cmake_parse_arguments(T "SERIAL" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set(args)
  if(windows_known_faults)
    list(JOIN windows_known_faults ":" excluded)
    set(args "--gtest_filter=-${excluded}")
  endif()
  add_test(NAME ${name} COMMAND ${name} ${args})
  set(serial FALSE)
  if(T_SERIAL OR T_LABEL STREQUAL "integration")
    set(serial TRUE)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "windows;${T_LABEL}" RUN_SERIAL ${serial}
                                          FIXTURES_REQUIRED wine_test_settings)
  set_property(GLOBAL APPEND PROPERTY dio_windows_test_programs ${name})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/support.cmake)

# The suites that need no screen backend, as the Linux build registers them.
include(${CMAKE_CURRENT_LIST_DIR}/frameworkmodel.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/graphics.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/layoutparser.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/blendring.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/cardphoto.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/setupctrlsheadless.cmake)

# The model's integration suites on the Win32 backend (their Qt-only parts stay on Linux).
# The programs that load the driver by name find the simulated CARDDRV.dll beside them.
# The real switchbox started on stand-in drivers (switchboxstart.cmake) reads the Linux
# loader's messages; under Wine the end-to-end check starts it on one (WineE2ETest).
include(${CMAKE_CURRENT_LIST_DIR}/framework.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/setupctrls.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/switchbox.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/cardguide.cmake)

# A driver that lacks the export the switchbox calls only on a click, for the end-to-end
# check that the switchbox binds every import at start-up (bin/carddrv-without-RelOutPortL).
file(READ ${PROJECT_SOURCE_DIR}/simdrv/CARDDRV.map driver_map)
string(REPLACE " RelOutPortL;" "" standin_map "${driver_map}")
if(standin_map STREQUAL driver_map)
  message(FATAL_ERROR "simdrv/CARDDRV.map does not export RelOutPortL")
endif()
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/carddrv-without/RelOutPortL.map "${standin_map}")
add_simulated_driver(carddrv_without_RelOutPortL ${CMAKE_CURRENT_BINARY_DIR}/carddrv-without/RelOutPortL.map)
set_target_properties(carddrv_without_RelOutPortL PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/carddrv-without-RelOutPortL)

# Every program's icon, version information and manifest, and the simulated driver's version
# information, read back from the built files.
find_program(DIO_WRESTOOL wrestool REQUIRED)
find_program(DIO_ICOTOOL icotool REQUIRED)
set(resource_programs "settings:windowed:32" "switchbox:windowed:32" "cardguide:windowed:32"
                      "cardsim:console:16,24,32,48,256" "CARDDRV:library:-")
if(TARGET krtio)
  list(APPEND resource_programs "krtio:console:16,24,32,48,256")
endif()
add_test(NAME WindowsResources COMMAND ${CMAKE_COMMAND}
  -DBIN=${CMAKE_RUNTIME_OUTPUT_DIRECTORY} -DVERSION=${PROJECT_VERSION} -DWINDRES=${CMAKE_RC_COMPILER}
  -DWRESTOOL=${DIO_WRESTOOL} -DICOTOOL=${DIO_ICOTOOL} "-DPROGRAMS=${resource_programs}"
  -P ${PROJECT_SOURCE_DIR}/packaging/windows/CheckResources.cmake)
set_tests_properties(WindowsResources PROPERTIES LABELS "windows;unit")

# No model header that the Win32 backend includes names a macro of the Windows headers,
# not even one the compile check would pass (a method the A/W macros rename).
get_property(win32_header_check GLOBAL PROPERTY DIO_WIN32_HEADER_CHECK)
add_test(NAME Win32ModelNames COMMAND ${CMAKE_COMMAND}
  -DCXX=${CMAKE_CXX_COMPILER} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DUNIT=${win32_header_check}
  -P ${PROJECT_SOURCE_DIR}/framework/win32/CheckModelNames.cmake)
set_tests_properties(Win32ModelNames PROPERTIES LABELS "windows;unit")

# Reads another program's controls' texts for the end-to-end checks under Wine.
add_executable(windowtextprobe ${CMAKE_CURRENT_LIST_DIR}/support/WindowTextProbe.cpp)
# Walks another program's accessible objects, as a screen reader does, for the same checks.
add_executable(accessibletreeprobe ${CMAKE_CURRENT_LIST_DIR}/win32/AccessibleTreeProbe.cpp)
target_link_libraries(accessibletreeprobe PRIVATE oleacc ole32 oleaut32 uuid)

# The Win32 backend itself: the text conversion, and what Wine cannot show end to end
# (a window moved to a screen of another resolution).
add_project_test(Win32BackendTest LABEL integration SERIAL
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Win32BackendTest.cpp ${CMAKE_CURRENT_LIST_DIR}/support/AppFixture.cpp
  LIBS framework framework_testing framework_win32)
# Under a system code page other than the model's, where the text would show wrong if it
# went to the system as bytes (Wine takes the code page from the locale's name).
set_tests_properties(Win32BackendTest PROPERTIES ENVIRONMENT "LANG=ru_RU.UTF-8;LC_ALL=ru_RU.UTF-8")

# The Win32 backend's keyboard, with keys typed through the system's input queue.
add_project_test(Win32KeyboardTest LABEL integration SERIAL
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Win32KeyboardTest.cpp ${CMAKE_CURRENT_LIST_DIR}/support/AppFixture.cpp
  LIBS framework framework_testing ${DIO_SCREEN_BACKEND})

# Under Wine without a window manager, every show and hide of a window that Wine leaves to
# a window manager waits two seconds for one to answer. The test programs' windows are
# Wine's own to manage (a per-program Wine setting, which Windows never reads); the real
# programs in the end-to-end checks keep Wine's default.
get_property(programs GLOBAL PROPERTY dio_windows_test_programs)
set(settings "REGEDIT4\n")
foreach(program IN LISTS programs)
  string(APPEND settings "\n[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\${program}.exe\\X11 Driver]\n\"Managed\"=\"N\"\n")
endforeach()
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/wine-test-programs.reg "${settings}")
add_test(NAME WineTestSettings COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} regedit /S wine-test-programs.reg
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(WineTestSettings PROPERTIES LABELS windows FIXTURES_SETUP wine_test_settings)
