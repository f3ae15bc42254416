// What the model tells a screen reader: names from captions, texts and given names; states.
#include "framework/controls/AccessibleRole.h"
#include "framework/stdctrls/Button.h"
#include "framework/stdctrls/CheckBox.h"
#include "framework/stdctrls/Label.h"
#include "framework/stdctrls/Memo.h"

#include "framework/forms/CustomForm.h"

#include "framework/classes/Strings.h"

#include <gtest/gtest.h>

namespace {

// Creates controls without a parent or a window and checks what the model alone reports.
// CaptionText strips the access key marks; AccessibleName builds on captions, held text or a given
// name.
TEST(FrameworkAccessibility, captionsReadWithoutTheirAccessKeyMarks)
{
    // In "&&&x" the first pair stands for one ampersand and the third marks x. A lone mark at the
    // end has nothing to mark and stays.
    const std::pair<const char*, const char*> cases[] = {
        {"&File", "File"}, {"Save &As", "Save As"}, {"R&&D", "R&D"}, {"&&&x", "&x"}, {"end&", "end&"}, {"", ""},
    };
    for (auto [caption, reads] : cases)
        EXPECT_EQ(CaptionText(caption), reads) << caption;
}

TEST(FrameworkAccessibility, namesComeFromCaptionsTextsOrAGivenName)
{
    TButton button(nullptr);
    button.SetCaption("&Next");
    EXPECT_EQ(button.AccessibleName(), "Next");
    EXPECT_EQ(button.AccessibleRole(), arPushButton);

    TCheckBox box(nullptr);
    box.SetCaption("3");
    box.SetAccessibleName("Output 3");
    EXPECT_EQ(box.AccessibleName(), "Output 3") << "a given name wins over the caption";
    EXPECT_EQ(box.AccessibleState(), (TAccessibleState{asFocusable, asCheckable}));
    box.SetChecked(true);
    EXPECT_TRUE(box.AccessibleState().Contains(asChecked));

    TMemo memo(nullptr);
    memo.Lines()->Add("first line");
    memo.Lines()->Add("second");
    // Lines are joined with CR LF, with none after the last.
    EXPECT_EQ(memo.AccessibleName(), "first line\r\nsecond") << "a text box reads as what it holds";
}

// What a reader's default action is and does, read by both screen backends: a button is
// pressed, a check box toggled as a click toggles it (its OnClick fires), and neither acts
// while it is disabled or not on the screen.
TEST(FrameworkAccessibility, defaultActionsPressButtonsAndToggleBoxesOnlyWhileTheyCan)
{
    TComponent owner(nullptr);
    auto* form = new TCustomForm(&owner);
    auto* button = new TButton(&owner);
    auto* box = new TCheckBox(&owner);
    auto* label = new TLabel(&owner);
    button->SetParent(form);
    box->SetParent(form);
    label->SetParent(form);
    int pressed = 0, toggled = 0;
    button->OnClick = TNotifyEvent::FromFunction([&](TObject*) { ++pressed; });
    box->OnClick = TNotifyEvent::FromFunction([&](TObject*) { ++toggled; });
    EXPECT_EQ(button->AccessibleAction(), aaPress);
    EXPECT_EQ(box->AccessibleAction(), aaToggle);
    EXPECT_EQ(label->AccessibleAction(), aaNone);

    EXPECT_FALSE(box->AccessiblePress()) << "a box on a hidden form is not on the screen";
    form->SetVisible(true);
    EXPECT_TRUE(box->AccessiblePress());
    EXPECT_TRUE(box->Checked());
    EXPECT_TRUE(box->AccessiblePress());
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(toggled, 2);
    EXPECT_TRUE(button->AccessiblePress());
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(label->AccessiblePress());

    box->SetEnabled(false);
    button->SetEnabled(false);
    EXPECT_FALSE(box->AccessiblePress());
    EXPECT_FALSE(button->AccessiblePress());
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(toggled, 2);
    EXPECT_EQ(pressed, 1);
}

// The children a reader finds: the painted (light-weight) ones first and only while
// visible, then every windowed one, hidden ones too (they read as invisible).
TEST(FrameworkAccessibility, childrenAreThePaintedOnesShownThenEveryWindow)
{
    TComponent owner(nullptr);
    auto* form = new TCustomForm(&owner);
    auto* box = new TCheckBox(&owner);
    auto* header = new TLabel(&owner);
    auto* hiddenLabel = new TLabel(&owner);
    auto* hiddenBox = new TCheckBox(&owner);
    box->SetParent(form);
    header->SetParent(form);
    hiddenLabel->SetParent(form);
    hiddenBox->SetParent(form);
    hiddenLabel->SetVisible(false);
    hiddenBox->SetVisible(false);
    EXPECT_EQ(form->AccessibleChildren(), (std::vector<TControl*>{header, box, hiddenBox}));
    hiddenLabel->SetVisible(true);
    EXPECT_EQ(form->AccessibleChildren(), (std::vector<TControl*>{header, hiddenLabel, box, hiddenBox}));
}

} // namespace
