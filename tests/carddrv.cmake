# The run-time driver binding (carddrv/LLCARDDRV): a probe program binds the driver in a
# process of its own per scenario, with a library search path chosen by the suite.
add_executable(carddrv_binding_probe ${CMAKE_CURRENT_LIST_DIR}/CardDriverBindingProbe.cpp)
target_link_libraries(carddrv_binding_probe PRIVATE carddrv_binding ${CMAKE_DL_LIBS})
# Only the search path the suite gives it may lead to a driver.
set_target_properties(carddrv_binding_probe PROPERTIES SKIP_BUILD_RPATH ON)

add_driver_without(WDGPet)
add_driver_without(GetNumCards)

add_project_test(CardDriverBindingTest LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CardDriverBindingTest.cpp
  LIBS test_child_process test_simulated_cards)
target_compile_definitions(CardDriverBindingTest PRIVATE
  CARDDRV_BINDING_PROBE_PATH="$<TARGET_FILE:carddrv_binding_probe>"
  SIMDRV_LIBRARY_DIR="$<TARGET_FILE_DIR:CARDDRV>"
  CARDDRV_STANDIN_DIR="${DRIVER_STANDIN_DIR}")
add_dependencies(CardDriverBindingTest carddrv_binding_probe CARDDRV carddrv_without_WDGPet carddrv_without_GetNumCards)
