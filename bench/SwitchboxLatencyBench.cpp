// Input change to box state through the simulated driver: the real switchbox window on
// the real Qt event loop (offscreen unless QT_QPA_PLATFORM says otherwise) with the
// real 15 ms timer. Each round flips one input bit in the simulator's shared state file,
// as cardsim does, at a random phase of the poll, and waits on the event loop until the
// window's input box shows it. Prints p50/p90/p99/max; asserts nothing about time.
//
// usage: switchbox_latency_bench [rounds]   (default 300)
#include "bench/OpenedSwitchbox.h"

#include "carddrv/CardDriver.h"
#include "framework/stdctrls/CheckBox.h"
#include "simdrv/SimState.h"
#include "switchbox/MainUnit.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <random>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

double Percentile(const std::vector<double>& sorted, double p)
{
    const auto i = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(i, sorted.size() - 1)];
}

int Run(int rounds)
{
    OpenedSwitchbox window("card 0x0FD0 \"Latency bench\"\n");
    if (MainForm->ChannelCount != 24) {
        std::fprintf(stderr, "switchbox did not open the simulated 24-channel card\n");
        return 1;
    }
    simdrv::RegisterFile& card = window.Registers();

    std::mt19937 rng(20240615);
    std::uniform_int_distribution<int> phase(0, 14); // ms after the last tick seen
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(rounds));
    for (int i = 0; i < rounds; ++i) {
        const int bit = i % 24;
        TCheckBox* box = MainForm->InChecks[static_cast<std::size_t>(bit)];
        const bool target = !box->Checked();
        bool flipped = false;
        Clock::time_point t0;
        QTimer::singleShot(phase(rng), Qt::PreciseTimer, [&] {
            card.SetBits(0, CARDDRV_REG_INPUTS, 1u << bit, target);
            t0 = Clock::now();
            flipped = true;
        });
        while (!flipped)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        while (box->Checked() != target) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (Clock::now() - t0 > std::chrono::seconds(2)) {
                std::fprintf(stderr, "round %d: input %d never showed\n", i, bit);
                return 1;
            }
        }
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }

    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    std::printf("switchbox input-to-box latency, %d rounds (15 ms poll, offscreen event loop)\n", rounds);
    std::printf("  mean %.2f ms  p50 %.2f ms  p90 %.2f ms  p99 %.2f ms  max %.2f ms\n", sum / rounds,
                Percentile(sorted, 0.50), Percentile(sorted, 0.90), Percentile(sorted, 0.99), sorted.back());
    std::printf("  goal p99 <= 32 ms: %s\n", Percentile(sorted, 0.99) <= 32.0 ? "met" : "MISSED");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    try {
        return Run(rounds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "switchbox_latency_bench: %s\n", e.what());
        return 1;
    }
}
