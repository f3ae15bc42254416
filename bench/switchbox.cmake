# Switchbox: the cost of one input poll, input-change-to-box latency through the
# simulated driver on the real event loop, and CPU while polling an unchanging card
# against a bare Qt program with a 15 ms no-op timer (under Xvfb).
# `ninja bench_switchbox` builds and runs all three; none asserts anything about time.
add_executable(switchbox_cpu_baseline ${CMAKE_CURRENT_SOURCE_DIR}/SwitchboxCpuBaseline.cpp)
target_link_libraries(switchbox_cpu_baseline PRIVATE Qt6::Widgets)

# The switchbox window opened on private simulated cards, shared by the two benchmarks.
# It links the driver target itself, so the build tree's RPATH finds the simulator.
add_library(bench_opened_switchbox STATIC ${CMAKE_CURRENT_SOURCE_DIR}/OpenedSwitchbox.cpp)
target_include_directories(bench_opened_switchbox PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_opened_switchbox PUBLIC switchbox_form test_simulated_cards CARDDRV)

add_executable(switchbox_latency_bench ${CMAKE_CURRENT_SOURCE_DIR}/SwitchboxLatencyBench.cpp)
target_link_libraries(switchbox_latency_bench PRIVATE bench_opened_switchbox framework_qt)

add_executable(switchbox_tick_bench ${CMAKE_CURRENT_SOURCE_DIR}/SwitchboxTickBench.cpp)
target_link_libraries(switchbox_tick_bench PRIVATE bench_opened_switchbox framework_qt benchmark::benchmark)

add_custom_target(bench_switchbox
  COMMAND $<TARGET_FILE:switchbox_tick_bench>
  COMMAND $<TARGET_FILE:switchbox_latency_bench> 300
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/switchbox_cpu.sh
          $<TARGET_FILE:switchbox> $<TARGET_FILE:switchbox_cpu_baseline> $<TARGET_FILE_DIR:CARDDRV> 10 3
  DEPENDS switchbox_tick_bench switchbox_latency_bench switchbox_cpu_baseline switchbox cardsim CARDDRV
  USES_TERMINAL
  COMMENT "Switchbox latency and CPU measurements")

# Start-up of the switchbox (launch to mapped window, under Xvfb) over a driver that
# reports INT_MAX cards: `ninja bench_switchbox_startup`.
add_custom_target(bench_switchbox_startup
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/switchbox_startup.sh
          $<TARGET_FILE:switchbox> $<TARGET_FILE_DIR:CARDDRV> ${CMAKE_CURRENT_SOURCE_DIR}/switchbox_startup_intmax.conf 3 300
  DEPENDS switchbox CARDDRV
  USES_TERMINAL
  COMMENT "Switchbox start-up over a driver that reports INT_MAX cards")
