# The real switchbox started on driver libraries that lack what it needs (integration,
# offscreen): it must not start, and the loader must say why.

# Stand-ins for a driver that lacks one of the four exports the switchbox calls; the real
# program is started on each of them.
set(standins)
foreach(export IN ITEMS GetNumCards QueryCardInfo RelInPortL RelOutPortL)
  add_driver_without(${export})
  list(APPEND standins carddrv_without_${export})
endforeach()

add_project_test(SwitchboxStartTest LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SwitchboxStartTest.cpp
  LIBS test_simulated_cards)
target_compile_definitions(SwitchboxStartTest PRIVATE
  SWITCHBOX_PATH="$<TARGET_FILE:switchbox>"
  SIMDRV_LIBRARY_DIR="$<TARGET_FILE_DIR:CARDDRV>"
  CARDDRV_STANDIN_DIR="${DRIVER_STANDIN_DIR}")
add_dependencies(SwitchboxStartTest switchbox CARDDRV ${standins})
