// Loading JPEG pictures: the card photograph as the settings program loads it, and the
// first kilobyte of it with a header claiming 16000 x 16000 pixels, which must fail
// about as fast as it can be read (not after whitening a gigabyte of bitmap).

#include "framework/classes/Exception.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/JPEGImage.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace {

std::vector<std::uint8_t> Photograph()
{
    std::ifstream in(CARD_JPEG, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        throw std::runtime_error("cannot read " CARD_JPEG);
    return bytes;
}

void LoadPhotograph(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = Photograph();
    for (auto _ : state) {
        TJPEGImage image;
        image.LoadFromBytes(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(image.Bitmap().ScanLine(0));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void RefuseHugeClaimCutShort(benchmark::State& state)
{
    std::vector<std::uint8_t> bytes = Photograph();
    for (std::size_t i = 0; i + 8 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
            bytes[i + 5] = bytes[i + 7] = 16000 >> 8;
            bytes[i + 6] = bytes[i + 8] = 16000 & 0xFF;
            break;
        }
    bytes.resize(1024);
    for (auto _ : state) {
        TJPEGImage image;
        try {
            image.LoadFromBytes(bytes.data(), bytes.size());
            state.SkipWithError("the cut file loaded");
        } catch (const EInvalidGraphic&) {
        }
    }
}

} // namespace

BENCHMARK(LoadPhotograph)->Unit(benchmark::kMillisecond);
BENCHMARK(RefuseHugeClaimCutShort)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
