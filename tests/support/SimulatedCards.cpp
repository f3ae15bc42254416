#include "tests/support/SimulatedCards.h"

#include "simdrv/SimConfig.h"
#include "simdrv/SimState.h"
#include "tests/support/TestEnvironment.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

SimulatedCards::SimulatedCards()
{
    dir_ = MakeTempDirectory("simulated-cards");
    for (const char* name :
         {"CARDDRV_SIM_CONFIG", "CARDDRV_SIM_STATE", "CARDDRV_SIM_LOG", "XDG_RUNTIME_DIR", "CARDDRV_LOCK_DIR"}) {
        const char* value = std::getenv(name);
        savedEnv_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    UnsetEnv("CARDDRV_SIM_CONFIG");
    UnsetEnv("CARDDRV_SIM_LOG");
    SetEnv("CARDDRV_SIM_STATE", StatePath().string());
    // These cards are this test's own, and so are their locks.
    SetEnv("CARDDRV_LOCK_DIR", dir_.string());
}

SimulatedCards::~SimulatedCards()
{
    registers_.reset();
    for (const auto& [name, value] : savedEnv_) {
        if (value)
            SetEnv(name, *value);
        else
            UnsetEnv(name);
    }
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

fs::path SimulatedCards::Configure(const std::string& config, const std::string& fileName)
{
    const fs::path path = dir_ / fileName;
    std::ofstream(path, std::ios::binary) << config;
    SetEnv("CARDDRV_SIM_CONFIG", path.string());
    // The registers seen so far may belong to another card list.
    registers_.reset();
    return path;
}

simdrv::RegisterFile& SimulatedCards::Registers()
{
    // Like cardsim, follow CARDDRV_SIM_STATE, and a file removed and recreated since.
    const std::string path = simdrv::ResolveStatePath();
    if (registers_ && path == registersPath_ && registers_->StillAt(path))
        return *registers_;
    const simdrv::LoadedConfig loaded = simdrv::LoadConfig();
    if (!loaded.error.empty())
        throw std::runtime_error(loaded.error);
    auto registers = std::make_unique<simdrv::RegisterFile>(loaded.config);
    const std::string why = registers->Attach(path, loaded.config);
    if (!why.empty())
        throw std::runtime_error("cannot use the state file: " + why);
    registers_ = std::move(registers);
    registersPath_ = path;
    return *registers_;
}

void SimulatedCards::LogAccesses() { SetEnv("CARDDRV_SIM_LOG", (dir_ / "access.log").string()); }

std::vector<std::string> SimulatedCards::Accesses() const
{
    std::vector<std::string> calls;
    std::ifstream log(dir_ / "access.log");
    for (std::string line; std::getline(log, line);)
        calls.push_back(line.substr(line.find(' ') + 1));
    return calls;
}
