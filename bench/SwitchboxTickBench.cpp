// The cost of one input poll of the switchbox (ReadTimeTimer) on an opened 24-channel
// simulated card, offscreen: with unchanged inputs (the steady state the CPU measurement
// sees) and with all 24 inputs changing on every tick (the worst case, every box synced
// to its Qt widget).
#include "switchbox/MainUnit.h"

#include "carddrv/CardDriver.h"
#include "framework/extctrls/Timer.h"
#include "framework/forms/Application.h"
#include "framework/stdctrls/Button.h"
#include "simdrv/SimConfig.h"
#include "simdrv/SimState.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr const char* kConfig = "card 0x0FD0 \"Tick bench\"\n";

// One opened switchbox window per process, over a private simulator state.
struct Opened {
    fs::path Dir;
    std::unique_ptr<simdrv::RegisterFile> Card;

    Opened()
    {
        if (!getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::string pattern = (fs::temp_directory_path() / "switchbox-tick-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        Dir = pattern;
        std::ofstream(Dir / "cards.conf") << kConfig;
        setenv("CARDDRV_SIM_CONFIG", (Dir / "cards.conf").c_str(), 1);
        setenv("CARDDRV_SIM_STATE", (Dir / "state").c_str(), 1);
        Application = new TApplication(nullptr);
        Application->Initialize();
        Application->CreateForm(MainForm);
        MainForm->Show();
        Application->ProcessMessages();
        MainForm->GoButton->Click();
        MainForm->ReadTime->SetEnabled(false); // the benchmark calls the tick itself
        std::string error;
        const auto cfg = simdrv::ParseConfig(kConfig, error);
        Card = std::make_unique<simdrv::RegisterFile>(*cfg);
        if (!Card->Attach((Dir / "state").string(), *cfg).empty())
            throw std::runtime_error("cannot use the simulator's state file");
    }
    ~Opened()
    {
        delete Application;
        Application = nullptr;
        MainForm = nullptr;
        std::error_code ignored;
        fs::remove_all(Dir, ignored);
    }
};

Opened& Window()
{
    static Opened opened;
    return opened;
}

void BM_PollUnchangedInputs(benchmark::State& state)
{
    Opened& w = Window();
    w.Card->Write(0, CARDDRV_REG_INPUTS, 4, 0x00A5A5A5);
    MainForm->ReadTimeTimer(MainForm->ReadTime);
    for (auto _ : state)
        MainForm->ReadTimeTimer(MainForm->ReadTime);
}
BENCHMARK(BM_PollUnchangedInputs);

void BM_PollAllInputsChanging(benchmark::State& state)
{
    Opened& w = Window();
    std::uint32_t v = 0;
    for (auto _ : state) {
        v ^= 0x00FFFFFF;
        w.Card->Write(0, CARDDRV_REG_INPUTS, 4, v);
        MainForm->ReadTimeTimer(MainForm->ReadTime);
    }
}
BENCHMARK(BM_PollAllInputsChanging);

} // namespace

BENCHMARK_MAIN();
