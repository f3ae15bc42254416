// Reading a layout of many aligned children (each container aligns once, when the
// whole layout is loaded), by the number of aligned buttons.

#include "framework/forms/Application.h"
#include "framework/forms/Form.h"
#include "framework/layout/LayoutReader.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class TBenchForm final : public TForm {
public:
    T_CLASS_NAME(TBenchForm)
    using TForm::TForm;
};

void AlignedButtons(benchmark::State& state)
{
    static const bool registered = (RegisterRootClass<TBenchForm>("TBenchForm", "TForm"), true);
    (void)registered;
    const int count = static_cast<int>(state.range(0));
    std::string text = "object F: TBenchForm\n  Width = 300\n  Height = 400\n";
    for (int i = 0; i < count; ++i)
        text += "  object B" + std::to_string(i) + ": TButton\n    Top = " + std::to_string(i * 25) +
                "\n    Height = 25\n    Align = alTop\n  end\n";
    text += "end\n";
    TApplication app(nullptr);
    for (auto _ : state) {
        auto* form = new TBenchForm(&app);
        ReadLayout(form, text, "bench.lyt");
        delete form;
    }
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(AlignedButtons)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
