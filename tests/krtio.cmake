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

add_project_test(KrtioCommandLineTest LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/KrtioCommandLineTest.cpp
  LIBS test_child_process test_simulated_cards)
target_compile_definitions(KrtioCommandLineTest PRIVATE
  KRTIO_PATH="$<TARGET_FILE:krtio>"
  KRTIO_EXPECTED_VERSION="${PROJECT_VERSION}"
  KRTIO_SOURCE_DIR="${PROJECT_SOURCE_DIR}/krtio"
  SIMDRV_LIBRARY_DIR="$<TARGET_FILE_DIR:CARDDRV>"
  CMAKE_COMMAND="${CMAKE_COMMAND}"
  PROJECT_BINARY_DIR="${PROJECT_BINARY_DIR}")
add_dependencies(KrtioCommandLineTest krtio CARDDRV)

# The completion scripts, asked as the shells ask them, with krtio and the simulated cards
# behind them. zsh is one of the setup's packages; without it the zsh case is skipped.
add_test(NAME KrtioBashCompletion
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/completion/krtio-bash-completion-test.sh
    ${PROJECT_SOURCE_DIR}/krtio/completion/krtio.bash $<TARGET_FILE_DIR:krtio> $<TARGET_FILE_DIR:CARDDRV>)
find_program(ZSH_PROGRAM zsh)
if(ZSH_PROGRAM)
  add_test(NAME KrtioZshCompletion
    COMMAND ${ZSH_PROGRAM} -f ${CMAKE_CURRENT_LIST_DIR}/completion/krtio-zsh-completion-test.zsh
      ${PROJECT_SOURCE_DIR}/krtio/completion $<TARGET_FILE_DIR:krtio> $<TARGET_FILE_DIR:CARDDRV>)
else()
  add_test(NAME KrtioZshCompletion COMMAND ${CMAKE_COMMAND} -E echo "no zsh: skipped")
  set_tests_properties(KrtioZshCompletion PROPERTIES SKIP_REGULAR_EXPRESSION "skipped")
endif()
set_tests_properties(KrtioBashCompletion KrtioZshCompletion PROPERTIES LABELS integration TIMEOUT 120)
