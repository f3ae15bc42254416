// Highlight ring blend: the per-pixel reference against the fast path (and
// each of its instruction-set variants), counted in pixels of the whole
// bitmap, and the three pictures of a control built from its background.
// Before anything is timed, every variant is checked byte for byte against
// the reference; the program aborts on any difference.

#include "SetupCtrls/BlendRing.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using BlendRingDetail::Isa;

namespace {

struct Look {
    float alpha;
    bool whiteCore;
};

struct Glyphs {
    const char* name;
    std::uint32_t color;
    Look idle, bright, lit;
};

const Glyphs kGlyphs[] = {
    {"blue", 0x00FF0000, {0.25f, false}, {1.0f, true}, {0.5f, false}},
    {"yellow", 0x0000FFFF, {0.5f, false}, {1.0f, true}, {0.75f, false}},
    {"red", 0x000000FF, {0.5f, false}, {1.0f, true}, {0.75f, false}},
};

// A photograph stand-in; the blend does not branch on pixel values.
std::vector<std::uint8_t> Background(int width, int height)
{
    std::vector<std::uint8_t> bytes(std::size_t(width) * height * 4);
    std::mt19937 gen(std::uint32_t(width * 7919 + height));
    for (std::uint8_t& b : bytes)
        b = std::uint8_t(gen());
    return bytes;
}

using BlendFn = void (*)(std::uint8_t*, std::ptrdiff_t, int, int, float, std::uint32_t, bool);

template <Isa isa>
void WithIsa(std::uint8_t* p, std::ptrdiff_t stride, int maxX, int maxY, float alpha, std::uint32_t color,
             bool whiteCore)
{
    BlendRingDetail::BlendRingRowsWith(isa, p, stride, maxX, maxY, alpha, color, whiteCore);
}

struct Variant {
    const char* name;
    BlendFn fn;
    bool available;
};

std::vector<Variant> Variants()
{
    return {
        {"reference", BlendRingReference, true},
        {"fast", BlendRingRows, true},
        {"scalar", WithIsa<Isa::Scalar>, BlendRingDetail::IsSupported(Isa::Scalar)},
        {"sse2", WithIsa<Isa::Sse2>, BlendRingDetail::IsSupported(Isa::Sse2)},
        {"avx2", WithIsa<Isa::Avx2>, BlendRingDetail::IsSupported(Isa::Avx2)},
    };
}

const int kSizes[][2] = {{105, 241}, {600, 424}, {65, 65}};

void CheckIdenticalOrAbort()
{
    for (const auto& size : kSizes) {
        const int width = size[0], height = size[1];
        const auto background = Background(width, height);
        for (const Glyphs& glyphs : kGlyphs) {
            for (const Look& look : {glyphs.idle, glyphs.bright, glyphs.lit}) {
                auto expected = background;
                BlendRingReference(expected.data(), 4 * width, width - 1, height - 1, look.alpha, glyphs.color,
                                   look.whiteCore);
                for (const Variant& v : Variants()) {
                    if (!v.available)
                        continue;
                    auto actual = background;
                    v.fn(actual.data(), 4 * width, width - 1, height - 1, look.alpha, glyphs.color, look.whiteCore);
                    if (actual != expected) {
                        std::fprintf(stderr, "blendring_bench: %s differs from the reference at %dx%d (%s, alpha %g)\n",
                                     v.name, width, height, glyphs.name, double(look.alpha));
                        std::abort();
                    }
                }
            }
        }
    }
}

// One blend per iteration, in place, cycling through the three looks of the
// yellow glyph so the white core is part of the mix.
void BM_Blend(benchmark::State& state, BlendFn fn)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    auto pixels = Background(width, height);
    const Glyphs& glyphs = kGlyphs[1];
    const Look looks[] = {glyphs.idle, glyphs.bright, glyphs.lit};
    unsigned i = 0;
    for (auto _ : state) {
        const Look& look = looks[i++ % 3];
        fn(pixels.data(), 4 * width, width - 1, height - 1, look.alpha, glyphs.color, look.whiteCore);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * width * height);
}

// What a control does when its picture is set: copy the background beneath
// it three times and blend idle, bright and lit.
void BM_ThreeGlyphs(benchmark::State& state, const Glyphs& glyphs)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    const auto background = Background(width, height);
    std::vector<std::uint8_t> pictures[3];
    for (auto& p : pictures)
        p.resize(background.size());
    const Look looks[] = {glyphs.idle, glyphs.bright, glyphs.lit};
    for (auto _ : state) {
        for (int g = 0; g < 3; ++g) {
            std::memcpy(pictures[g].data(), background.data(), background.size());
            BlendRingRows(pictures[g].data(), 4 * width, width - 1, height - 1, looks[g].alpha, glyphs.color,
                          looks[g].whiteCore);
        }
        benchmark::DoNotOptimize(pictures[0].data());
        benchmark::DoNotOptimize(pictures[1].data());
        benchmark::DoNotOptimize(pictures[2].data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 3 * width * height);
}

} // namespace

int main(int argc, char** argv)
{
    CheckIdenticalOrAbort();

    for (const Variant& v : Variants()) {
        if (!v.available)
            continue;
        auto* b = benchmark::RegisterBenchmark((std::string("BM_Blend/") + v.name).c_str(), BM_Blend, v.fn);
        for (const auto& size : kSizes)
            b->Args({size[0], size[1]});
    }
    for (const Glyphs& glyphs : kGlyphs)
        benchmark::RegisterBenchmark((std::string("BM_ThreeGlyphs/") + glyphs.name).c_str(), BM_ThreeGlyphs, glyphs)
            ->Args({105, 241})
            ->Unit(benchmark::kMicrosecond);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
