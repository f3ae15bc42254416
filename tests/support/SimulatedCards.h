#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace simdrv {
class RegisterFile;
}

// A private set of simulated cards for one test or benchmark. While the object lives,
// CARDDRV_SIM_STATE names a state file in a fresh directory of its own (mode 0700, as
// the simulator demands) and CARDDRV_SIM_CONFIG is unset, so the library offers its
// built-in cards until Configure writes a card list; CARDDRV_SIM_LOG is unset until
// LogAccesses; CARDDRV_LOCK_DIR names the directory too, so the cards' locks are the
// test's own. Destroying it removes the directory and gives CARDDRV_SIM_CONFIG,
// CARDDRV_SIM_STATE, CARDDRV_SIM_LOG, XDG_RUNTIME_DIR and CARDDRV_LOCK_DIR back the values
// they had, so a test may also point them elsewhere in between.
class SimulatedCards {
public:
    // Throws std::runtime_error when the directory cannot be made.
    SimulatedCards();
    ~SimulatedCards();
    SimulatedCards(const SimulatedCards&) = delete;
    SimulatedCards& operator=(const SimulatedCards&) = delete;

    const std::filesystem::path& Dir() const { return dir_; }
    std::filesystem::path StatePath() const { return dir_ / "state"; }

    // Writes `config` to `fileName` in the directory and points CARDDRV_SIM_CONFIG at it.
    // Nothing checks the text: tests hand the library broken configs on purpose. The
    // library reads it at its next GetNumCards. Returns the file's path.
    std::filesystem::path Configure(const std::string& config, const std::string& fileName = "cards.conf");

    // The cards' registers as cardsim sees them: the shared state file that
    // CARDDRV_SIM_STATE names now, created from the current config when missing. Throws
    // std::runtime_error when the config or the state file cannot be used.
    simdrv::RegisterFile& Registers();

    // Has the library log its register calls to a file in the directory, from its next
    // scan (GetNumCards) on.
    void LogAccesses();
    // The calls logged so far, in order, without their time stamps ("r 0 4 4 0x00000005").
    std::vector<std::string> Accesses() const;

private:
    std::filesystem::path dir_;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
    std::unique_ptr<simdrv::RegisterFile> registers_;
    std::string registersPath_;
};
