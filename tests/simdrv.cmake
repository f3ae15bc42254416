# Simulated driver library (simdrv/) and its cardsim tool.

# A minimal program linked against the driver the way the real programs are
# (through the carddrv target), so the test can check how it finds the library.
add_executable(simdrv_link_probe ${CMAKE_CURRENT_LIST_DIR}/SimDriverLinkProbe.cpp)
target_link_libraries(simdrv_link_probe PRIVATE carddrv)

add_project_test(SimDriverTest LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SimDriverTest.cpp
  LIBS carddrv_headers ${CMAKE_DL_LIBS})
# The library is loaded with dlopen(), never linked, so the test sees exactly
# what a program binding the exports by name sees.
target_compile_definitions(SimDriverTest PRIVATE
  SIMDRV_LIBRARY_PATH="$<TARGET_FILE:CARDDRV>"
  SIMDRV_CARDSIM_PATH="$<TARGET_FILE:cardsim>"
  SIMDRV_LINK_PROBE_PATH="$<TARGET_FILE:simdrv_link_probe>")
add_dependencies(SimDriverTest CARDDRV cardsim simdrv_link_probe)
