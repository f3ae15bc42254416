// The label on the model's headless backend, whose text measures as a fixed-pitch
// estimate (6 × 13 pixels a character for the 8-point font): how it sizes itself.
#include "framework/stdctrls/Label.h"
#include "framework/controls/WinControl.h"
#include "framework/graphics/Font.h"

#include <gtest/gtest.h>

namespace {

class Label : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent.SetBounds(0, 0, 300, 200);
        label = new TLabel(&parent);
        label->SetParent(&parent);
    }

    TWinControl parent{nullptr};
    TLabel* label = nullptr;
};

TEST_F(Label, autoSizeFitsTheText)
{
    struct Case {
        const char* what;
        const char* caption;
        TAlignment alignment;
        bool wordWrap;
        TRect bounds; // after placing the label at (100, 20), 60 wide
    };
    const Case cases[] = {
        {"one line", "Hello", taLeftJustify, false, Bounds(100, 20, 30, 13)},
        {"empty: one line high", "", taLeftJustify, false, Bounds(100, 20, 6, 13)},
        {"two lines", "ab\r\nabcd", taLeftJustify, false, Bounds(100, 20, 24, 26)},
        {"right-aligned grows to the left", "Hello", taRightJustify, false, Bounds(130, 20, 30, 13)},
        {"wrapped keeps its width", "abcdefghijklmnopqrstuvwxy", taLeftJustify, true, Bounds(100, 20, 60, 39)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        label->SetAutoSize(false);
        label->SetWordWrap(c.wordWrap);
        label->SetAlignment(c.alignment);
        label->SetBounds(100, 20, 60, 40);
        label->SetCaption(c.caption);
        label->SetAutoSize(true);
        EXPECT_EQ(label->BoundsRect(), c.bounds);
    }
}

TEST_F(Label, followsItsTextAndFontAndStaysAsWideAsItsParentWhenAlignedToTheTop)
{
    label->SetAlign(alTop);
    label->SetCaption("Header");
    EXPECT_EQ(label->BoundsRect(), Bounds(0, 0, 300, 13));
    label->Font()->SetHeight(-22);
    EXPECT_EQ(label->BoundsRect(), Bounds(0, 0, 300, 26));
    parent.SetWidth(400);
    EXPECT_EQ(label->Width(), 400);
    label->SetAutoSize(false);
    label->Font()->SetHeight(-11);
    EXPECT_EQ(label->Height(), 26) << "without AutoSize it keeps its size";
}

TEST_F(Label, startsAsTheClassicLabel)
{
    TLabel fresh(nullptr);
    EXPECT_TRUE(fresh.AutoSize());
    EXPECT_TRUE(fresh.ParentColor());
    EXPECT_TRUE(fresh.ShowAccelChar());
    EXPECT_FALSE(fresh.Transparent());
    EXPECT_TRUE(fresh.ControlStyle().Contains(csOpaque));
    fresh.SetTransparent(true);
    EXPECT_FALSE(fresh.ControlStyle().Contains(csOpaque)) << "a transparent label lets its parent show through";
    // Made at run time and named, it shows its name until given a caption.
    fresh.SetName("Label1");
    EXPECT_EQ(fresh.Caption(), "Label1");
}

} // namespace
