// Reading RTF into paragraphs of formatted runs: the help document, the subset it
// uses, and input that is broken in the ways real files break.
#include "tests/support/HelpDocumentRtf.h"

#include "framework/classes/Exception.h"
#include "framework/stdctrls/RtfEscape.h"
#include "framework/stdctrls/RtfReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const TColor kGrey = RGB(64, 64, 64);
const TColor kYellow = RGB(255, 255, 64);
const TColor kBlue = RGB(64, 64, 255);
const TColor kRed = RGB(255, 64, 64);

TRichRun R(std::string text, int size, bool bold, TColor color, std::string font = "Verdana")
{
    return TRichRun{std::move(text), std::move(font), size, bold, color};
}

// Paragraph texts joined with '|'.
std::string Texts(const TRichDocument& doc)
{
    std::string out;
    for (std::size_t i = 0; i < doc.Paragraphs.size(); ++i)
        out += (i ? "|" : "") + doc.Paragraphs[i].Text();
    return out;
}

TEST(RtfReader, settingsHelpDocumentReadsAsFormattedParagraphs)
{
    const TRichDocument doc = ReadRtf(HelpDocumentRtf({}));
    const std::vector<TRichParagraph> expected = {
        {{R("Talvo PCIe-KRT-24 Settings Program", 32, true, kGrey)}},
        {{R("", 32, false, kGrey)}},
        {{R("This program will help you configure the option jumpers and settings associated with this product. "
            "You should have the product in-hand when first using this program.",
            24, false, kGrey)}},
        {{R("", 24, false, kGrey)}},
        {{R("Yellow circles", 24, true, kYellow),
          R(" provide information on configuring jumpers and switches.", 24, false, kGrey)}},
        {{R("", 24, false, kGrey)}},
        {{R("Blue circles", 24, true, kBlue),
          R(" are informational only. They provide information on standard and optional features of the product "
            "family.",
            24, false, kGrey)}},
        {{R("", 24, false, kGrey)}},
        {{R("Red circles", 24, true, kRed),
          R(" handle calibration and types of configuration that require actually controlling the hardware device. "
            "Run this settings program again once the card is installed. Repeat the ",
            24, false, kGrey),
          R("setup circles", 24, false, kYellow),
          R(" (using the same settings) to configure this program, then perform the ", 24, false, kGrey),
          R("calibration circles", 24, false, kRed), R(".", 24, false, kGrey)}},
        {{R("", 24, false, kGrey)}},
        {{R("Mouse over the highlight circles to see configuration or information popups for ", 24, false, kGrey),
          R("setup", 24, false, kYellow), R(", ", 24, false, kGrey), R("features", 24, false, kBlue),
          R(", and ", 24, false, kGrey), R("calibration", 24, false, kRed),
          R(". Click a highlight circle to make its popup remain on-screen. You can have all or as many of these "
            "popups onscreen at the same time as you desire.",
            24, false, kGrey)}},
        {{R("", 24, false, kGrey)}},
    };
    ASSERT_EQ(doc.Paragraphs.size(), expected.size()) << Texts(doc);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(doc.Paragraphs[i], expected[i]) << "paragraph " << i << ": " << doc.Paragraphs[i].Text();
}

TEST(RtfReader, optionalPiecesAddSeriesTheNoteWithItsEmDashAndTheCardsParagraph)
{
    const TRichDocument doc = ReadRtf(HelpDocumentRtf({.Series = true, .MultiPort = true, .CardString = true}));
    ASSERT_EQ(doc.Paragraphs.size(), 16u) << Texts(doc);
    EXPECT_EQ(doc.Paragraphs[0].Text(), "Talvo PCIe-KRT-24 Series Settings Program");
    const TRichParagraph note{
        {R("Note:", 32, true, kGrey),
         R(" Make sure to set the jumpers for each option group \x97 the configuration options for each port are "
           "handled identically; this program only shows the setup once, but you need to perform this setup for "
           "each group of options on your device.",
           24, false, kGrey)}};
    EXPECT_EQ(doc.Paragraphs[12], note);
    EXPECT_EQ(doc.Paragraphs[14].Runs,
              std::vector<TRichRun>{R("To see a list of PCIe-KRT-24 cards installed, click \"Display PCIe-KRT-24 "
                                      "Cards Installed\" under the File menu.",
                                      24, false, kGrey)});
}

TEST(RtfReader, textOfTheSubsetComesOutAsCodePageBytes)
{
    struct Case {
        const char* what;
        std::string body;
        std::string texts;
    };
    const Case cases[] = {
        {"escapes", R"(caf\'e9 \{x\} a\\b\~c)",
         "caf\xE9 {x} a\\b\xA0"
         "c"},
        {"unicode drops its fallback", R"(\u233?t\u8364?)", "\xE9t\x80"},
        {"unicode outside the code page keeps its fallback", R"(\u20013?x)", "?x"},
        {"longer fallback", R"(\uc2\u233 xx!)", "\xE9!"},
        {"no fallback", R"(\uc0\u8212 x)", "\x97x"},
        {"typographic symbols", R"(\emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote)",
         "\x97\x96\x95\x91\x92\x93\x94"},
        {"destinations skipped", R"({\*\generator Riched20 10.0;}{\info{\title T}}a{\stylesheet{\s0 Normal;}}b)", "ab"},
        {"unknown words skipped with their delimiter", R"(\foo a\bar12 b)", "ab"},
        {"raw line ends ignored, par and line end paragraphs", "a\r\nb\\par c\\line d\\par\r\n", "ab|c|d"},
        {"escaped line end is a paragraph mark", R"(a\'0d\'0ab)", "a|b"},
        {"tabs", "a\\tab b\tc", "a\tb\tc"},
        {"binary data skipped", R"(a\bin3 xyzb)", "ab"},
        {"text after the last par", R"(a\par b)", "a|b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Texts(ReadRtf("{\\rtf1\\ansi " + c.body + "}")), c.texts) << c.what;
}

// What ordinary writers put beyond the help document's subset, read as the Windows
// control shows it: cells apart, hidden text gone, bytes in their declared code page.
TEST(RtfReader, tablesHiddenTextAndCodePagesReadAsTheWindowsControlShowsThem)
{
    struct Case {
        const char* what;
        std::string rtf;
        std::string texts;
    };
    const Case cases[] = {
        // Tables: a row is a paragraph of tab-separated cells.
        {"cells of a row", R"({\rtf1 a\cell b\cell\row c\par})", "a\tb|c"},
        {"a word processor's row with its properties",
         R"({\rtf1\ansi\trowd\trgaph108\trleft-108\clbrdrt\brdrs\cellx4320\cellx8640\pard\intbl\plain Name\cell )"
         R"(Value\cell\row\trowd\trgaph108\cellx4320\cellx8640\pard\intbl 1\cell 2\cell\row\pard After\par})",
         "Name\tValue|1\t2|After"},
        {"row properties repeated after the cells",
         R"({\rtf1\pard\intbl a\cell b\cell\pard\intbl{\trowd\cellx1\cellx2\row}\pard c\par})", "a\tb|c"},
        {"empty cells keep their places", R"({\rtf1 a\cell\cell c\cell\row})", "a\t\tc"},
        {"paragraphs inside a cell", R"({\rtf1 a\par b\cell c\cell\row})", "a|b\tc"},
        {"a nested table's row is a paragraph of its own",
         R"({\rtf1\pard\intbl\itap2 x\nestcell y\nestcell{\*\nesttableprops\trowd\cellx1\cellx2\nestrow})"
         R"({\nonesttables\par}\pard\intbl\itap1\cell z\cell\row})",
         "x\ty|\tz"},

        // Hidden text.
        {"hidden group", R"({\rtf1 x{\v hidden}y\par})", "xy"},
        {"v0 ends it", R"({\rtf1 a\v b\v0 c})", "ac"},
        {"plain ends it", R"({\rtf1 a\v b\plain c})", "ac"},
        {"a hidden paragraph leaves no empty line", R"({\rtf1 a\par{\v note\par}b\par})", "a|b"},
        {"hidden unicode and its fallback", R"({\rtf1 x{\v\u8212?\u20013?}y})", "xy"},
        {"jump text of a help topic", R"({\rtf1 See {\uldb Wiring}{\v wiring_topic}.\par})", "See Wiring."},

        // Code pages: the document's, or the current font's character set.
        {"mac document", R"({\rtf1\mac h\'8enon \'a5 item\par})", "h\xE9non \x95 item"},
        {"mac quotes and dashes", R"({\rtf1\ansicpg10000 \'d2q\'d3 \'d4s\'d5 \'d0 \'d1 \'c9})",
         "\x93q\x94 \x91s\x92 \x96 \x97 \x85"},
        {"mac characters that Windows-1252 lacks", R"({\rtf1\mac \'b9 \'f0 \'de})", "? ? ?"},
        {"raw mac bytes", "{\\rtf1\\mac caf\x8E}", "caf\xE9"},
        {"a desktop writer's mac file",
         R"({\rtf1\mac\ansicpg10000\cocoartf102{\fonttbl\f0\fswiss\fcharset77 Helvetica;}\f0\fs24 it\'d5s})",
         "it\x92s"},
        {"a mac font in a Windows document",
         R"({\rtf1\ansi{\fonttbl{\f0\fcharset0 Times;}{\f1\fcharset77 Geneva;}}\f0 \'e9\f1 \'8e\f0 \'8e})",
         "\xE9\xE9\x8E"},
        {"the default font's character set", R"({\rtf1\ansi\deff0{\fonttbl{\f0\fcharset77 Geneva;}}\'8e})", "\xE9"},
        {"a font's own code page", R"({\rtf1\ansi{\fonttbl{\f0\cpg10000 Geneva;}}\f0\'8e})", "\xE9"},
        {"mac declared, Windows fonts: Latin-1 bytes read right",
         R"({\rtf1\mac\ansicpg10000{\fonttbl\f0\fswiss\fcharset0 Helvetica;}\f0 caf\'e9})", "caf\xE9"},
        {"mac declared, no font's character set: the declaration holds", R"({\rtf1\ansicpg10000 caf\'e9})", "caf\xC8"},
        {"unicode drops its fallback in the document's code page", R"({\rtf1\mac\u233\'8e!})", "\xE9!"},
        {"ibm pc", R"({\rtf1\pc \'82t\'e9\'9c})", "\xE9t?\xA3"},
        {"multilingual dos", R"({\rtf1\pca \'9d\'e9})", "\xD8\xDA"},
        {"other code pages byte for byte",
         R"({\rtf1\ansi\ansicpg1251 \'e0{\fonttbl{\f1\fcharset204 Arial Cyr;}}\f1\'e1})", "\xE0\xE1"},

        // Unicode beyond the code page.
        {"line and paragraph separators", R"({\rtf1 a\u8232?b\u8233?c})", "a|b|c"},
        {"separators without a fallback", R"({\rtf1\uc0 a\u8232 b\u8233 c})", "a|b|c"},
        {"other characters beyond the code page", R"({\rtf1\uc0 \u65532 \u931 x})", "??x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Texts(ReadRtf(c.rtf)), c.texts);
    }
}

// Italic, underline and the scripts as the other character formats: on and off by word,
// undone by \plain and by the group's end.
TEST(RtfReader, italicUnderlineAndScriptsFollowTheirWordsAndGroups)
{
    const TRichDocument doc = ReadRtf(
        R"({\rtf1 a{\i b{\ul c}}{\uldb d\ulnone e}{\ulw f\ul0 g}H{\sub 2}O x\super 2\nosupersub\i\ul y\plain z})");
    struct Expected {
        const char* text;
        bool italic;
        bool underline;
        TRichPosition position;
    };
    const Expected expected[] = {
        {"a", false, false, TRichPosition::Normal},   {"b", true, false, TRichPosition::Normal},
        {"c", true, true, TRichPosition::Normal},     {"d", false, true, TRichPosition::Normal},
        {"e", false, false, TRichPosition::Normal},   {"f", false, true, TRichPosition::Normal},
        {"gH", false, false, TRichPosition::Normal},  {"2", false, false, TRichPosition::Subscript},
        {"O x", false, false, TRichPosition::Normal}, {"2", false, false, TRichPosition::Superscript},
        {"y", true, true, TRichPosition::Normal},     {"z", false, false, TRichPosition::Normal},
    };
    const std::vector<TRichRun>& runs = doc.Paragraphs.at(0).Runs;
    ASSERT_EQ(runs.size(), std::size(expected)) << Texts(doc);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runs[i].Text, expected[i].text);
        EXPECT_EQ(runs[i].Italic, expected[i].italic);
        EXPECT_EQ(runs[i].Underline, expected[i].underline);
        EXPECT_EQ(runs[i].Position, expected[i].position);
    }
}

// A mac font's name reads in its code page too, so the run names the font as the writer did.
TEST(RtfReader, fontNamesReadInTheDocumentsCodePage)
{
    const TRichDocument doc = ReadRtf(R"({\rtf1\mac{\fonttbl{\f0 Caf\'8e;}}\f0 x})");
    EXPECT_EQ(doc.Paragraphs.at(0).Runs.at(0).FontName, "Caf\xE9");
}

TEST(RtfReader, formatsFallBackWhereTablesSayNothing)
{
    // No font table: the control's font; no \cf: the automatic colour.
    EXPECT_EQ(ReadRtf("{\\rtf1 a}").Paragraphs.at(0).Runs, std::vector<TRichRun>{R("a", 24, false, clDefault, "")});

    // A leading empty entry is the automatic colour; an index beyond the table too.
    TRichDocument doc = ReadRtf(R"({\rtf1{\colortbl;\red255\green0\blue0;}\cf0 a\cf1 b\cf9 c})");
    EXPECT_EQ(doc.Paragraphs.at(0).Runs,
              (std::vector<TRichRun>{R("a", 24, false, clDefault, ""), R("b", 24, false, RGB(255, 0, 0), ""),
                                     R("c", 24, false, clDefault, "")}));

    // \deff picks the font until \f changes it; an unknown \f goes back to it.
    doc = ReadRtf(R"({\rtf1\deff1{\fonttbl\f0\fnil Arial;\f1\fmodern Courier New;}a\f0 b\f5 c})");
    EXPECT_EQ(doc.Paragraphs.at(0).Runs,
              (std::vector<TRichRun>{R("a", 24, false, clDefault, "Courier New"), R("b", 24, false, clDefault, "Arial"),
                                     R("c", 24, false, clDefault, "Courier New")}));

    // \plain and \b0 undo what came before.
    doc = ReadRtf(R"({\rtf1{\colortbl\red1\green2\blue3;}\b\fs40\cf0 a\plain b\b c\b0 d})");
    EXPECT_EQ(doc.Paragraphs.at(0).Runs,
              (std::vector<TRichRun>{R("a", 40, true, RGB(1, 2, 3), ""), R("b", 24, false, clDefault, ""),
                                     R("c", 24, true, clDefault, ""), R("d", 24, false, clDefault, "")}));
}

TEST(RtfReader, brokenInputGivesAClearErrorOrASafeResult)
{
    struct Case {
        const char* what;
        std::string input;
        std::string error; // empty: read without error
        std::string texts = {};
        int size = 24;
    };
    const std::string deep = "{\\rtf1 " + std::string(100000, '{');
    const std::string atLimit =
        "{\\rtf1" + std::string(kRtfMaxGroupDepth - 1, '{') + "x" + std::string(kRtfMaxGroupDepth - 1, '}') + "}";
    const Case cases[] = {
        {"closing brace without a group", R"({\rtf1 a}})", "'}' that closes no group at offset 9"},
        {"data after the end", R"({\rtf1 a} b)", "data after the end of the document at offset 10"},
        {"groups left open", R"({\rtf1 {\b bold\par more)", "", "bold|more"},
        {"cut in a control word", R"({\rtf1 abc\pa)", "", "abc"},
        {"cut after a backslash", R"({\rtf1 abc\)", "", "abc"},
        {"cut in a hex escape", R"({\rtf1 caf\'e)", "", "caf"},
        {"hex escape without hex digits", R"({\rtf1 caf\'zz})",
         "\\' not followed by two hexadecimal digits at offset 10"},
        {"absurd font size", R"({\rtf1\fs99999999 a})", "", "a", kRtfMaxHalfPoints},
        {"font size beyond any integer", R"({\rtf1\fs99999999999999999999999 a})", "", "a", kRtfMaxHalfPoints},
        {"negative font size", R"({\rtf1\fs-7 a})", "", "a", kRtfMinHalfPoints},
        {"absurd fallback count", R"({\rtf1\uc99999\u233 abcdefghijklmnopqrstuvwxyz})", "", "\xE9qrstuvwxyz"},
        {"binary data longer than the input", R"({\rtf1 a\bin99999999 xyz})", "", "a"},
        {"deep nesting", deep, "groups nested deeper than 256"},
        {"nesting at the limit", atLimit, "", "x"},
        {"empty input", "", "Not an RTF document"},
        {"not RTF at all", "Hello, world", "Not an RTF document"},
        {"NUL byte", std::string("{\\rtf1 a\0b}", 11), "a NUL byte at offset 8"},
        {"padding after the end", std::string("{\\rtf1 a}\r\n\0\0", 13), "", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.error.empty()) {
            try {
                ReadRtf(c.input);
                ADD_FAILURE() << "no error";
            } catch (const ERtfError& e) {
                EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            }
            continue;
        }
        const TRichDocument doc = ReadRtf(c.input);
        EXPECT_EQ(Texts(doc), c.texts);
        ASSERT_FALSE(doc.Paragraphs.empty());
        EXPECT_EQ(doc.Paragraphs[0].Runs.at(0).Size, c.size);
    }
}

// Names go into the help document as they are; one with a brace or backslash breaks it
// unless escaped first.
TEST(RtfReader, escapedNamesReadBackExactlyWhereRawOnesBreakTheDocument)
{
    for (const std::string& name :
         {std::string("Talvo {R&D}"), std::string("C:\\cards\\"), std::string("\xA9 Soci\xE9t\xE9 \x97 \x80"),
          std::string("tab\there"), std::string("Talvo}")}) {
        SCOPED_TRACE(name);
        const TRichDocument doc = ReadRtf(HelpDocumentRtf({.CompanyName = RtfEscape(name)}));
        EXPECT_EQ(doc.Paragraphs.at(0).Text(), name + " PCIe-KRT-24 Settings Program");
        EXPECT_TRUE(doc.Paragraphs[0].Runs.at(0).Bold);
    }
    EXPECT_THROW(ReadRtf(HelpDocumentRtf({.CompanyName = "Talvo}"})), ERtfError);
}

} // namespace
