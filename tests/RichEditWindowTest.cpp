// The help document in a rich edit's window on the screen backend: its text and formats as
// the box shows them, from the beginning; and the character formats other documents use.
#include "tests/support/HelpDocumentRtf.h"
#include "tests/support/NativeWindow.h"
#include "tests/support/WindowFixtures.h"

#include "framework/classes/StringStream.h"
#include "framework/classes/Strings.h"
#include "framework/forms/Form.h"
#include "framework/graphics/Color.h"
#include "framework/stdctrls/RichEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class RichEditWindow : public RichEditOnAForm {};

TEST_F(RichEditWindow, helpDocumentShowsItsTextAndFormats)
{
    Load(HelpDocumentRtf({.CompanyName = "Soci\xE9t\xE9 Talvo \xA9", .MultiPort = true}));

    const std::string text = native::ShownText(edit);
    EXPECT_EQ(text.rfind("Société Talvo © PCIe-KRT-24 Settings Program\n\nThis program", 0), 0u) << text;
    EXPECT_NE(text.find("each option group — the configuration options"), std::string::npos);

    struct Expected {
        const char* text;
        bool bold;
        double points;
        TColor color;
    };
    const Expected formats[] = {
        {"Société Talvo ©", true, 16, RGB(64, 64, 64)},
        {"Yellow circles", true, 12, RGB(255, 255, 64)},
        {" provide information", false, 12, RGB(64, 64, 64)},
        {"calibration circles", false, 12, RGB(255, 64, 64)},
        {"Note:", true, 16, RGB(64, 64, 64)},
    };
    for (const Expected& e : formats) {
        SCOPED_TRACE(e.text);
        const native::TShownFormat f = native::FormatOfText(edit, e.text);
        ASSERT_TRUE(f.Found);
        EXPECT_EQ(f.Bold, e.bold);
        EXPECT_DOUBLE_EQ(f.Points, e.points);
        EXPECT_EQ(f.Color, e.color);
        EXPECT_EQ(f.Family, "Verdana");
    }
    // The empty line after the title is as tall as the title's.
    const native::TShownFormat empty = native::FormatOfParagraph(edit, 1);
    ASSERT_TRUE(empty.Found);
    EXPECT_DOUBLE_EQ(empty.Points, 16);
    // Longer than the box: it shows from the beginning.
    Settle();
    const native::TScrollState scroll = native::VerticalScroll(edit);
    ASSERT_TRUE(scroll.Scrollable);
    EXPECT_EQ(scroll.Position, 0);
    EXPECT_EQ(native::CaretPosition(edit), 0);
}

// The character formats beyond the help document's, as the box shows them.
TEST_F(RichEditWindow, italicUnderlineAndScriptsShow)
{
    Load(R"({\rtf1{\fonttbl{\f0 Verdana;}}\f0 plain {\i slanted} {\ul lined} H{\sub 2}O x{\super 3}\par})");
    struct Expected {
        const char* text;
        bool italic;
        bool underline;
        TRichPosition position;
    };
    const Expected formats[] = {
        {"plain", false, false, TRichPosition::Normal},   {"slanted", true, false, TRichPosition::Normal},
        {"lined", false, true, TRichPosition::Normal},    {"H2", false, false, TRichPosition::Subscript},
        {"x3", false, false, TRichPosition::Superscript},
    };
    for (const Expected& e : formats) {
        SCOPED_TRACE(e.text);
        const native::TShownFormat f = native::FormatOfText(edit, e.text);
        ASSERT_TRUE(f.Found);
        EXPECT_EQ(f.Italic, e.italic);
        EXPECT_EQ(f.Underline, e.underline);
        EXPECT_EQ(f.Position, e.position);
        EXPECT_FALSE(f.Bold);
    }
}

// Every paragraph of the model is one the box shows, the empty one at the end included.
TEST_F(RichEditWindow, helpDocumentShowsEveryParagraph)
{
    Load(HelpDocumentRtf({.CompanyName = "Talvo", .MultiPort = true}));
    ASSERT_EQ(edit->Lines()->Strings(edit->Lines()->Count() - 1), "");
    const std::string text = native::ShownText(edit);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n') + 1, edit->Lines()->Count()) << text;
}

} // namespace
