// Board view controls on the model's headless backend, which makes no windows at all:
// what a highlight does when its popup window cannot be made.
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/RadioPanel.h"

#include "framework/forms/Application.h"
#include "framework/forms/Form.h"
#include "framework/forms/Screen.h"

#include <gtest/gtest.h>

namespace {

TEST(SetupCtrlsHeadless, aPopupWithoutAWindowLeavesPopupFormEmpty)
{
    TApplication app(nullptr);
    app.Initialize();
    auto* form = new TForm(&app);
    auto* board = new TBoardImage(form);
    board->SetParent(form);
    auto* panel = new TRadioPanel(form);
    panel->SetParent(form);
    auto* h = new TBoardHighlight(form);
    h->SetTitle("Jumper");
    h->SetParent(board);
    h->SetRadioPanel(panel);
    const int formsBefore = static_cast<int>(Screen->FormList().size());

    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        h->Perform(CM_MOUSEENTER, 0, 0);
        EXPECT_EQ(h->PopupForm(), nullptr);
        EXPECT_EQ(static_cast<int>(Screen->FormList().size()), formsBefore) << "no half-built popup is left";
        EXPECT_EQ(panel->Parent(), form) << "nothing else is built";
        h->Perform(CM_MOUSELEAVE, 0, 0);
    }
}

} // namespace
