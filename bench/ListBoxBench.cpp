// A list box on the offscreen Qt screen: one calibration reading (eight lines replaced
// in place) against setting all the lines anew, for lists of several lengths. Each
// iteration includes the event-loop pass that repaints what changed.
#include "framework/classes/StringList.h"
#include "framework/forms/Application.h"
#include "framework/forms/Form.h"
#include "framework/stdctrls/ListBox.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <stdlib.h>

namespace {

TListBox* Box(int rows)
{
    static TForm* form = [] {
        if (std::getenv("QT_QPA_PLATFORM") == nullptr)
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        Application = new TApplication(nullptr);
        Application->Initialize();
        auto* f = new TForm(Application);
        f->SetBounds(0, 0, 320, 240);
        f->Show();
        return f;
    }();
    static TListBox* box = [] {
        auto* b = new TListBox(form);
        b->SetBounds(8, 8, 300, 200);
        b->SetParent(form);
        return b;
    }();
    box->Items()->Clear();
    box->Items()->BeginUpdate();
    for (int i = 0; i < rows; ++i)
        box->Items()->Add("Channel " + std::to_string(i) + "\t-");
    box->Items()->EndUpdate();
    box->SetItemIndex(rows / 2);
    Application->ProcessMessages();
    return box;
}

void BM_ReadingReplacesEightLines(benchmark::State& state)
{
    TListBox* box = Box(static_cast<int>(state.range(0)));
    int reading = 0;
    for (auto _ : state) {
        const std::string value = "\t" + std::to_string(++reading) + " mV";
        for (int channel = 0; channel < 8; ++channel)
            box->Items()->Put(channel, "Channel " + std::to_string(channel) + value);
        Application->ProcessMessages();
    }
}
BENCHMARK(BM_ReadingReplacesEightLines)->Arg(8)->Arg(256)->Arg(4096);

void BM_AllLinesSetAnew(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    TListBox* box = Box(rows);
    // Two sets of lines in turn, so that every row shows a new text each time.
    TStringList lines[2];
    for (int i = 0; i < rows; ++i) {
        lines[0].Add("Channel " + std::to_string(i) + "\t1 mV");
        lines[1].Add("Channel " + std::to_string(i) + "\t2 mV");
    }
    int turn = 0;
    for (auto _ : state) {
        box->SetItems(&lines[turn ^= 1]);
        Application->ProcessMessages();
    }
}
BENCHMARK(BM_AllLinesSetAnew)->Arg(8)->Arg(256)->Arg(4096);

} // namespace

BENCHMARK_MAIN();
