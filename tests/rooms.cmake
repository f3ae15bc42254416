# The rooms of framework/ include only the rooms below them (framework/CMakeLists.txt has
# the map; the room check programs there catch calls, this catches headers too).
get_property(rooms GLOBAL PROPERTY FRAMEWORK_ROOMS)
set(room_args "")
foreach(room IN LISTS rooms)
  # The rooms a room may use: those it links, and theirs.
  set(allowed "")
  get_property(pending GLOBAL PROPERTY FRAMEWORK_ROOM_LINKS_${room})
  while(pending)
    list(POP_FRONT pending link)
    if(link MATCHES "^framework_(.*)$" AND NOT CMAKE_MATCH_1 IN_LIST allowed)
      set(below ${CMAKE_MATCH_1})
      list(APPEND allowed ${below})
      get_property(links GLOBAL PROPERTY FRAMEWORK_ROOM_LINKS_${below})
      list(APPEND pending ${links})
    endif()
  endwhile()
  list(JOIN allowed "," allowed)
  list(APPEND room_args "-DALLOWED_${room}=${allowed}")
endforeach()
list(JOIN rooms "," room_list)
add_test(NAME FrameworkRoomsIncludeOnlyBelow
  COMMAND ${CMAKE_COMMAND} -DFRAMEWORK=${PROJECT_SOURCE_DIR}/framework "-DROOMS=${room_list}"
          "-DHOMES=platform/SystemLibrary.h=classes,platform/SystemLibraryPosix.cpp=classes,platform/SystemLibraryWin32.cpp=classes"
          ${room_args} -P ${CMAKE_CURRENT_LIST_DIR}/CheckRoomIncludes.cmake)
set_tests_properties(FrameworkRoomsIncludeOnlyBelow PROPERTIES LABELS unit)
