// The simulated driver's config parser on hostile text. A config is either refused with
// "line N: why" or gives at most 16 cards whose names fit the caller's buffer.
#include "simdrv/SimConfig.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    const std::optional<simdrv::Config> cfg =
        simdrv::ParseConfig(std::string_view(reinterpret_cast<const char*>(data), size), error);
    bool sound = true;
    if (!cfg) {
        sound = error.rfind("line ", 0) == 0;
    } else {
        sound = cfg->cards.size() <= static_cast<std::size_t>(simdrv::kMaxCards);
        for (const simdrv::CardConfig& card : cfg->cards)
            sound = sound && card.name.size() <= simdrv::kMaxNameLength && card.name.find('\0') == std::string::npos;
    }
    if (!sound) {
        std::fprintf(stderr, "config fuzzer: %s\n", cfg ? "a card beyond the limits" : "an error without its line");
        std::abort();
    }
    return 0;
}
