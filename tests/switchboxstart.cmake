# The real switchbox started on driver libraries that lack what it needs (integration,
# offscreen): it must not start, and the loader must say why.

# Stand-ins for a driver that lacks one of the four exports the switchbox calls: the
# simulator's own library with that export left out of the version script, each a
# libCARDDRV.so in a directory of its own. The real program is started on each of them.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/simdrv/CARDDRV.map)
file(READ ${PROJECT_SOURCE_DIR}/simdrv/CARDDRV.map driver_map)
set(standin_dir ${CMAKE_CURRENT_BINARY_DIR}/carddrv-without)
set(standins)
foreach(export IN ITEMS GetNumCards QueryCardInfo RelInPortL RelOutPortL)
  string(REPLACE " ${export};" "" standin_map "${driver_map}")
  if(standin_map STREQUAL driver_map)
    message(FATAL_ERROR "simdrv/CARDDRV.map does not export ${export}")
  endif()
  file(GENERATE OUTPUT ${standin_dir}/${export}.map CONTENT "${standin_map}")
  add_simulated_driver(carddrv_without_${export} ${standin_dir}/${export}.map)
  set_target_properties(carddrv_without_${export} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${standin_dir}/${export})
  list(APPEND standins carddrv_without_${export})
endforeach()

add_project_test(SwitchboxStartTest LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SwitchboxStartTest.cpp
  LIBS test_simulated_cards)
target_compile_definitions(SwitchboxStartTest PRIVATE
  SWITCHBOX_PATH="$<TARGET_FILE:switchbox>"
  SIMDRV_LIBRARY_DIR="$<TARGET_FILE_DIR:CARDDRV>"
  CARDDRV_STANDIN_DIR="${standin_dir}")
add_dependencies(SwitchboxStartTest switchbox CARDDRV ${standins})
