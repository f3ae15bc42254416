# The installed tree: launcher entries, icons, search paths, and the installed programs
# started from a temporary prefix on a virtual display.
include(GNUInstallDirs)
add_project_test(InstallE2ETest LABEL e2e SERIAL
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/e2e/InstallE2ETest.cpp
  LIBS e2e_support test_child_process)
target_compile_definitions(InstallE2ETest PRIVATE
  CMAKE_COMMAND="${CMAKE_COMMAND}"
  PROJECT_BINARY_DIR="${PROJECT_BINARY_DIR}"
  INSTALL_LIBDIR="${CMAKE_INSTALL_LIBDIR}")
# Everything that is installed must be built first.
add_dependencies(InstallE2ETest settings switchbox krtio CARDDRV cardsim)
