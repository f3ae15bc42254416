# Settings start-up to its first complete frame, against a bare Qt window.
add_executable(bench_settings_frame ${CMAKE_CURRENT_LIST_DIR}/SettingsFirstFrame.cpp)
target_link_libraries(bench_settings_frame PRIVATE settings_form framework_qt)
add_executable(bench_bare_frame ${CMAKE_CURRENT_LIST_DIR}/BareFirstFrame.cpp)
target_link_libraries(bench_bare_frame PRIVATE framework_qt)
target_compile_definitions(bench_bare_frame PRIVATE CARD_JPEG="${PROJECT_SOURCE_DIR}/settings/data/card.jpg")
add_executable(bench_startup_ratio ${CMAKE_CURRENT_LIST_DIR}/StartupRatio.cpp)
target_compile_definitions(bench_startup_ratio PRIVATE
  SETTINGS_FRAME="$<TARGET_FILE:bench_settings_frame>" BARE_FRAME="$<TARGET_FILE:bench_bare_frame>")
add_dependencies(bench_startup_ratio bench_settings_frame bench_bare_frame)
