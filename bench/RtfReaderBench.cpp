// Reading RTF: the help document as the settings program loads it, a megabyte of the
// same body, and input that is all control words or all groups, counted in bytes.

#include "tests/support/HelpDocumentRtf.h"

#include "framework/classes/Exception.h"
#include "framework/stdctrls/RtfReader.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void Read(benchmark::State& state, const std::string& rtf)
{
    for (auto _ : state) {
        TRichDocument doc = ReadRtf(rtf);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rtf.size()));
}

void HelpDocument(benchmark::State& state)
{
    Read(state, HelpDocumentRtf({.Series = true, .MultiPort = true, .CardString = true}));
}

void MegabyteOfHelp(benchmark::State& state)
{
    const std::string one = HelpDocumentRtf({.MultiPort = true});
    const std::size_t bodyStart = one.find("\\viewkind4");
    const std::string body = one.substr(bodyStart, one.size() - 1 - bodyStart);
    std::string rtf = one.substr(0, bodyStart);
    while (rtf.size() < (1u << 20))
        rtf += body;
    Read(state, rtf + "}");
}

void ControlWordsOnly(benchmark::State& state)
{
    std::string rtf = "{\\rtf1";
    while (rtf.size() < (1u << 20))
        rtf += "\\b\\b0\\fs99999999\\cf12345\\unknownword-42";
    Read(state, rtf + "}");
}

void GroupsAtTheDepthLimit(benchmark::State& state)
{
    std::string nest = std::string(kRtfMaxGroupDepth - 1, '{') + "x" + std::string(kRtfMaxGroupDepth - 1, '}');
    std::string rtf = "{\\rtf1";
    while (rtf.size() < (1u << 20))
        rtf += nest;
    Read(state, rtf + "}");
}

} // namespace

BENCHMARK(HelpDocument);
BENCHMARK(MegabyteOfHelp)->Unit(benchmark::kMillisecond);
BENCHMARK(ControlWordsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(GroupsAtTheDepthLimit)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
