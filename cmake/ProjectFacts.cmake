# The project's facts are set once, in the Debian packaging, and read from there by the
# build, the packages and the Windows resources alike:
#   the version (PCIE_KRT_VERSION, x.y.z)  from the newest entry of debian/changelog,
#     whose Debian revision ("-1") belongs to the package only;
#   the releases (PCIE_KRT_RELEASES: "version date" pairs, newest first, date as
#     YYYY-MM-DD)  from every entry of debian/changelog;
#   the project's address (PCIE_KRT_HOMEPAGE)  from the Homepage field of debian/control.
set(_facts_changelog ${CMAKE_CURRENT_LIST_DIR}/../debian/changelog)
set(_facts_control ${CMAKE_CURRENT_LIST_DIR}/../debian/control)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_facts_changelog} ${_facts_control})

file(STRINGS ${_facts_changelog} _facts_changelog_lines)
set(PCIE_KRT_RELEASES)
set(_facts_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
foreach(line IN LISTS _facts_changelog_lines)
  if(line MATCHES "^[a-z0-9][a-z0-9.+-]* \\(([0-9]+\\.[0-9]+\\.[0-9]+)(-[^)]*)?\\)")
    set(_facts_release_version ${CMAKE_MATCH_1})
    if(NOT DEFINED PCIE_KRT_VERSION)
      set(PCIE_KRT_VERSION ${_facts_release_version})
    endif()
  elseif(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    list(FIND _facts_months ${CMAKE_MATCH_2} _facts_month)
    math(EXPR _facts_month "${_facts_month} + 1")
    string(LENGTH "${CMAKE_MATCH_1}" _facts_day_digits)
    set(_facts_day ${CMAKE_MATCH_1})
    if(_facts_day_digits EQUAL 1)
      set(_facts_day 0${_facts_day})
    endif()
    if(_facts_month LESS 10)
      set(_facts_month 0${_facts_month})
    endif()
    list(APPEND PCIE_KRT_RELEASES "${_facts_release_version} ${CMAKE_MATCH_3}-${_facts_month}-${_facts_day}")
  endif()
endforeach()
if(NOT PCIE_KRT_VERSION OR NOT PCIE_KRT_RELEASES)
  message(FATAL_ERROR "no version x.y.z with its date in ${_facts_changelog}")
endif()

file(STRINGS ${_facts_control} _facts_homepage_line REGEX "^Homepage: ")
string(REGEX REPLACE "^Homepage: *" "" PCIE_KRT_HOMEPAGE "${_facts_homepage_line}")
if(NOT PCIE_KRT_HOMEPAGE MATCHES "^https://")
  message(FATAL_ERROR "no Homepage: https://... in ${_facts_control}")
endif()
