#pragma once

#include "tests/support/SimulatedCards.h"

#include <string>

namespace simdrv {
class RegisterFile;
}

// The switchbox window, opened with Go on the first card of `config`, over private
// simulated cards, on the real Qt event loop (offscreen unless QT_QPA_PLATFORM says
// otherwise). One per process: it owns the application object and the main window.
class OpenedSwitchbox {
public:
    // Throws std::runtime_error when the simulator cannot be set up or the card does not open.
    explicit OpenedSwitchbox(const std::string& config);
    ~OpenedSwitchbox();
    OpenedSwitchbox(const OpenedSwitchbox&) = delete;
    OpenedSwitchbox& operator=(const OpenedSwitchbox&) = delete;

    // The card's registers as cardsim sees them; fetch once, outside a measured loop.
    simdrv::RegisterFile& Registers() { return cards_.Registers(); }

private:
    void Close();

    SimulatedCards cards_;
};
