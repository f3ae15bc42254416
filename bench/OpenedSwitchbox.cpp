/*
 * Starts the switchbox against simulated cards and clicks its Go button, so that a fully
 * constructed object means a nonzero channel count; a failed start and destruction share one
 * teardown.
 */
#include "bench/OpenedSwitchbox.h"

#include "framework/forms/Application.h"
#include "framework/stdctrls/Button.h"
#include "switchbox/MainUnit.h"

#include <cstdlib>
#include <stdexcept>

#include <stdlib.h>

OpenedSwitchbox::OpenedSwitchbox(const std::string& config)
{
    // A platform already chosen in the environment is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    cards_.Configure(config);
    Application = new TApplication(nullptr);
    try {
        Application->Initialize();
        Application->CreateForm(MainForm);
        MainForm->Show();
        Application->ProcessMessages();
        MainForm->GoButton->Click();
        if (MainForm->ChannelCount == 0)
            throw std::runtime_error("the switchbox did not open the simulated card");
        cards_.Registers(); // fails here, before any measuring, if the state file is unusable
    } catch (...) {
        // The destructor does not run when the constructor throws, so the globals are released
        // here.
        Close();
        throw;
    }
}

OpenedSwitchbox::~OpenedSwitchbox() { Close(); }

void OpenedSwitchbox::Close()
{
    delete Application; // frees the window with it
    Application = nullptr;
    MainForm = nullptr;
}
