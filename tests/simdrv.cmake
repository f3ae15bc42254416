# Simulated driver library (simdrv/): the library itself, its cardsim tool, and how a
# program linked against the driver finds it.

# A minimal program linked against the driver the way the real programs are
# (through the carddrv target), so the loader suite can check how it finds the library.
add_executable(simdrv_link_probe ${CMAKE_CURRENT_LIST_DIR}/SimDriverLinkProbe.cpp)
target_link_libraries(simdrv_link_probe PRIVATE carddrv)

# The library is loaded with dlopen(), never linked, so the suites see exactly what a
# program binding the exports by name sees.
add_library(simdrv_test_fixture STATIC ${CMAKE_CURRENT_LIST_DIR}/SimDriverFixture.cpp)
target_include_directories(simdrv_test_fixture PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(simdrv_test_fixture PUBLIC carddrv_headers test_simulated_cards GTest::gtest ${CMAKE_DL_LIBS})
target_compile_definitions(simdrv_test_fixture PUBLIC
  SIMDRV_LIBRARY_PATH="$<TARGET_FILE:CARDDRV>"
  SIMDRV_CARDSIM_PATH="$<TARGET_FILE:cardsim>"
  SIMDRV_LINK_PROBE_PATH="$<TARGET_FILE:simdrv_link_probe>")
add_dependencies(simdrv_test_fixture CARDDRV cardsim simdrv_link_probe)

add_project_test(SimDriverLibraryTest LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SimDriverLibraryTest.cpp
  LIBS simdrv_test_fixture)
add_project_test(CardsimTest LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CardsimTest.cpp
  LIBS simdrv_test_fixture test_child_process)
target_compile_definitions(CardsimTest PRIVATE CARDSIM_EXPECTED_VERSION="${PROJECT_VERSION}")
add_project_test(SimDriverLoaderTest LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SimDriverLoaderTest.cpp
  LIBS simdrv_test_fixture)
