// What the model tells a screen reader: names from captions, texts and given names; states.
#include "framework/controls/AccessibleRole.h"
#include "framework/stdctrls/Button.h"
#include "framework/stdctrls/CheckBox.h"
#include "framework/stdctrls/Memo.h"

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

} // namespace
