#pragma once
// The simulated driver library as a program that binds its exports by name sees it
// (loaded with dlopen(), never linked), its cardsim tool run as a separate process, and a
// fixture that gives every test private simulated cards.

#include "carddrv/CardDriver.h"
#include "simdrv/SimDriverExports.h"
#include "tests/support/SimulatedCards.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The library, loaded once per test binary; it re-reads its setup on every GetNumCards
// call, which is how each test gets a fresh configuration.
struct DriverExports {
    void* handle = nullptr;
    template <typename Fn>
    Fn Bind(const char* name) const
    {
        return reinterpret_cast<Fn>(::dlsym(handle, name));
    }
    CardDrvGetNumCardsFn getNumCards = nullptr;
    CardDrvQueryCardInfoFn queryCardInfo = nullptr;
    CardDrvRelInPortLFn inL = nullptr;
    CardDrvRelOutPortLFn outL = nullptr;
    decltype(&::RelInPortB) inB = nullptr;
    decltype(&::RelOutPortB) outB = nullptr;
    decltype(&::RelInPort) inW = nullptr;
    decltype(&::RelOutPort) outW = nullptr;
    decltype(&::RelInPortDWord) inD = nullptr;
    decltype(&::RelOutPortDWord) outD = nullptr;
};
const DriverExports& Driver();

struct CommandResult {
    int exitCode = -1;
    std::string output; // stdout and stderr together
};
// Runs a shell command line and waits for it.
CommandResult RunCommand(const std::string& command);
CommandResult RunCardsim(const std::string& args);

inline constexpr unsigned char kGuard = 0xA5;

// A 256-byte name buffer followed by guard bytes, all pre-filled.
struct NameQuery {
    std::int32_t result = 0;
    std::uint32_t deviceId = 0xDEADBEEF;
    std::uint32_t size = 0;
    std::array<unsigned char, CARDDRV_NAME_CAPACITY + 64> buf{};

    // Bytes from `from` to the end of the guard area are untouched.
    bool UntouchedFrom(std::size_t from) const;
    std::string Name() const { return std::string(reinterpret_cast<const char*>(buf.data())); }
};
NameQuery Query(std::int32_t card, std::uint32_t capacity = CARDDRV_NAME_CAPACITY);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& text);

// State files the library and cardsim must refuse: each case prepares one in `dir` and
// returns its path; VerifyUntouched checks that nothing was written through it.
struct UnsafeStateCase {
    const char* what;
    std::function<std::filesystem::path()> prepare;
    std::function<void(const std::filesystem::path&)> verifyUntouched;
};
std::vector<UnsafeStateCase> UnsafeStateCases(const std::filesystem::path& dir);

// Every test starts on the library's two built-in cards, with a state file of its own.
class SimDriverFixture : public ::testing::Test {
protected:
    void SetUp() override;

    static std::int32_t Rescan() { return Driver().getNumCards(); }
    // Points the library at a config with `text` and rescans.
    std::int32_t UseConfig(const std::string& text, const std::string& fileName = "cards.conf");

    SimulatedCards Cards;
};
