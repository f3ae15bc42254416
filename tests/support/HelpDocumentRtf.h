#pragma once

#include <string>

// The help document's expected bytes, written down once, piece by piece in the order
// the help window shows them. The setup supporter's test checks the product's document
// against these pieces; the rich-text reader's and box's tests read them as data (they
// test the model on its own, without the setup controls).
struct HelpDocumentOptions {
    std::string CompanyName = "Talvo";
    std::string CardName = "PCIe-KRT-24";
    bool Series = false;
    bool MultiPort = false;
    bool CardString = false; // whether the installed-cards event is assigned
};

inline std::string HelpDocumentRtf(const HelpDocumentOptions& o)
{
    const std::string crlf = "\r\n";
    std::string d = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Verdana;}}"
                    "{\\colortbl\\red64\\green64\\blue64;\\red255\\green255\\blue64;\\red64\\green64\\blue255;"
                    "\\red255\\green64\\blue64;}\\viewkind4\\uc1\\pard\\f0\\fs32\\cf0" +
                    crlf + "{\\b ";
    d += o.CompanyName + " " + o.CardName + (o.Series ? " Series" : "");
    d += " Settings Program}\\par\\par\\fs24" + crlf;
    d += "This program will help you configure the option jumpers and settings associated with this product. "
         "You should have the product in-hand when first using this program.\\par\\par" +
         crlf;
    d += "{\\cf1\\fs24\\b Yellow circles} provide information on configuring jumpers and switches.\\par\\par" + crlf;
    d += "{\\cf2\\fs24\\b Blue circles} are informational only. They provide information on standard and optional "
         "features of the product family.\\par\\par" +
         crlf;
    d += "{\\cf3\\fs24\\b Red circles} handle calibration and types of configuration that require actually "
         "controlling the hardware device. Run this settings program again once the card is installed. ";
    d += "Repeat the {\\cf1 setup circles} (using the same settings) to configure this program, then perform the "
         "{\\cf3 calibration circles}.\\par\\par" +
         crlf;
    d += "Mouse over the highlight circles to see configuration or information popups for {\\cf1 setup}, "
         "{\\cf2 features}, and {\\cf3 calibration}. Click a highlight circle to make its popup remain on-screen. ";
    d += "You can have all or as many of these popups onscreen at the same time as you desire.\\par\\par" + crlf;
    if (o.MultiPort) {
        d += "{\\fs32\\b Note:} Make sure to set the jumpers for each option group \\emdash  the configuration "
             "options for each port are handled identically; ";
        d += "this program only shows the setup once, but you need to perform this setup for each group of "
             "options on your device.\\par\\par" +
             crlf;
    }
    if (o.CardString)
        d += "To see a list of " + o.CardName + " cards installed, click \"Display " + o.CardName +
             " Cards Installed\" under the File menu.\\par\\par" + crlf;
    d += "}";
    return d;
}
