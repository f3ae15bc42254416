// The help window's document: RTF in code page 1252, assembled from fixed pieces and the
// supporter's names, in the order the help window shows them.
#include "SetupCtrls/SetupSupporter.h"

#include "framework/stdctrls/RtfEscape.h"

namespace {

// An RTF reader drops line breaks from the text, but one still ends a control word: without it the
// last \par of a paragraph would run into the next word, as in \parMouse.
const char* const kCrLf = "\r\n";

} // namespace

std::string TSetupSupporter::HelpDocument(const std::string& cardName) const
{
    // Names join the document as text: a brace or a backslash in them must not end a
    // group or start a control word.
    const std::string company = RtfEscape(companyName_), card = RtfEscape(cardName);
    // The document is one group, opened here and closed by the last brace appended. The \cf
    // numbers below count the colour table's entries from 0: 0 dark grey, 1 yellow, 2 blue, 3 red,
    // so a reordered table would recolour the circles' names. Font sizes are in half points: \fs32
    // is 16 point.
    std::string d =
        R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss\fprq2\fcharset0 Verdana;}})"
        R"({\colortbl\red64\green64\blue64;\red255\green255\blue64;\red64\green64\blue255;\red255\green64\blue64;})"
        R"(\viewkind4\uc1\pard\f0\fs32\cf0)";
    d += kCrLf;
    d += R"({\b )";
    d += company + " " + card + (bSeries_ ? " Series" : "");
    // The brace ends the bold title group; \fs24 stands after it, so the 12 point size holds for
    // the paragraphs that follow.
    d += R"( Settings Program}\par\par\fs24)";
    d += kCrLf;
    d += "This program will help you configure the option jumpers and settings associated with this product. "
         R"(You should have the product in-hand when first using this program.\par\par)";
    d += kCrLf;
    d += R"({\cf1\fs24\b Yellow circles} provide information on configuring jumpers and switches.\par\par)";
    d += kCrLf;
    d += R"({\cf2\fs24\b Blue circles} are informational only. )"
         R"(They provide information on standard and optional features of the product family.\par\par)";
    d += kCrLf;
    d += R"({\cf3\fs24\b Red circles} handle calibration and types of configuration that require actually )"
         "controlling the hardware device. Run this settings program again once the card is installed. ";
    d += R"(Repeat the {\cf1 setup circles} (using the same settings) to configure this program, )"
         R"(then perform the {\cf3 calibration circles}.\par\par)";
    d += kCrLf;
    d += R"(Mouse over the highlight circles to see configuration or information popups for {\cf1 setup}, )"
         R"({\cf2 features}, and {\cf3 calibration}. Click a highlight circle to make its popup remain on-screen. )";
    d += R"(You can have all or as many of these popups onscreen at the same time as you desire.\par\par)";
    d += kCrLf;
    if (multiPort_) {
        // The first of the two spaces after \emdash only ends the control word; the second is
        // printed.
        d += R"({\fs32\b Note:} Make sure to set the jumpers for each option group \emdash  )"
             "the configuration options for each port are handled identically; ";
        d += "this program only shows the setup once, but you need to perform this setup for each group of options "
             R"(on your device.\par\par)";
        d += kCrLf;
    }
    // BuildWindows makes the same test before it builds the cards window, so the handler must be
    // assigned before the build for both this paragraph and the window to appear.
    if (OnGetCardString) {
        d += "To see a list of " + card + " cards installed, click \"Display " + card +
             R"( Cards Installed" under the File menu.\par\par)";
        d += kCrLf;
    }
    d += "}";
    return d;
}
