# krtio, the command-line tool, run as a program against the simulated driver, against
# stand-ins that lack an export, and without any driver.
add_driver_without(WDGPet)
add_driver_without(GetNumCards)
add_driver_without(RelOutPortL)

add_project_test(KrtioTest LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/KrtioTest.cpp
  LIBS test_child_process test_simulated_cards carddrv_lock)
target_compile_definitions(KrtioTest PRIVATE
  KRTIO_PATH="$<TARGET_FILE:krtio>"
  SIMDRV_LIBRARY_DIR="$<TARGET_FILE_DIR:CARDDRV>"
  SIMDRV_CARDSIM_PATH="$<TARGET_FILE:cardsim>"
  CARDDRV_STANDIN_DIR="${DRIVER_STANDIN_DIR}"
  CMAKE_COMMAND="${CMAKE_COMMAND}"
  PROJECT_BINARY_DIR="${PROJECT_BINARY_DIR}")
add_dependencies(KrtioTest krtio CARDDRV cardsim
  carddrv_without_WDGPet carddrv_without_GetNumCards carddrv_without_RelOutPortL)
