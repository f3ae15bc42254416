// The cost of one input poll of the switchbox (ReadTimeTimer) on an opened 24-channel
// simulated card, offscreen: with unchanged inputs (the steady state the CPU measurement
// sees) and with all 24 inputs changing on every tick (the worst case, every box synced
// to its Qt widget).
#include "bench/OpenedSwitchbox.h"

#include "carddrv/CardDriver.h"
#include "framework/extctrls/Timer.h"
#include "simdrv/SimState.h"
#include "switchbox/MainUnit.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// One opened switchbox window per process.
OpenedSwitchbox& Window()
{
    static OpenedSwitchbox opened("card 0x0FD0 \"Tick bench\"\n");
    MainForm->ReadTime->SetEnabled(false); // the benchmark calls the tick itself
    return opened;
}

void BM_PollUnchangedInputs(benchmark::State& state)
{
    simdrv::RegisterFile& card = Window().Registers();
    card.Write(0, CARDDRV_REG_INPUTS, 4, 0x00A5A5A5);
    MainForm->ReadTimeTimer(MainForm->ReadTime);
    for (auto _ : state)
        MainForm->ReadTimeTimer(MainForm->ReadTime);
}
BENCHMARK(BM_PollUnchangedInputs);

void BM_PollAllInputsChanging(benchmark::State& state)
{
    simdrv::RegisterFile& card = Window().Registers();
    std::uint32_t v = 0;
    for (auto _ : state) {
        v ^= 0x00FFFFFF;
        card.Write(0, CARDDRV_REG_INPUTS, 4, v);
        MainForm->ReadTimeTimer(MainForm->ReadTime);
    }
}
BENCHMARK(BM_PollAllInputsChanging);

} // namespace

BENCHMARK_MAIN();
