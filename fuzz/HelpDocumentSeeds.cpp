// Writes the help document that the setup supporter builds, in each of its variants, and
// documents in the shapes other writers use (tables, hidden text, other code pages) as
// seeds for the rich-text reader's fuzz target: help_document_seeds <directory>.
#include "SetupCtrls/SetupSupporter.h"

#include "framework/forms/Application.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

const char* const kOtherWriters[] = {
    // A word processor's table: row properties, cells, a nested table.
    (R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}})"
     R"(\trowd\trgaph108\trleft-108\clbrdrt\brdrs\cellx4320\cellx8640\pard\intbl\plain\f0 Name\cell Value\cell\row)"
     R"(\pard\intbl\itap2 x\nestcell y\nestcell{\*\nesttableprops\trowd\cellx1\cellx2\nestrow}{\nonesttables\par})"
     R"(\pard\intbl\itap1\cell z\cell\pard\intbl{\trowd\cellx4320\cellx8640\row}\pard After\par})"),
    // Hidden text, as help topics mark their jumps, and a hidden paragraph.
    R"({\rtf1\ansi x{\v hidden}y\par See {\uldb Wiring}{\v wiring_topic}.\par a\v b\v0 c{\v note\par}\plain d\par})",
    // Mac Roman, declared for the document and for a font; Latin-1 under a Windows font.
    (R"({\rtf1\mac\ansicpg10000\cocoartf102{\fonttbl\f0\fswiss\fcharset77 Helvetica;\f1\fswiss\fcharset0 Arial;})"
     R"(\f0 h\'8enon \'a5 item \'d2q\'d3\par\f1 caf\'e9\par\u233\'8e\par})"),
    // The DOS code pages and one without a table.
    R"({\rtf1\pc \'82t\'e9\par\pca \'9d\par})",
    R"({\rtf1\ansi\ansicpg1251{\fonttbl{\f1\fcharset204\cpg1251 Arial Cyr;}}\f1\'e0\'e1\par})",
    // Line and paragraph separators beyond the code page.
    R"({\rtf1\ansi\uc1 a\u8232?b\u8233?c\uc0 \u65532 \u931 x\par})",
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: help_document_seeds <directory>\n");
        return 2;
    }
    TApplication app(nullptr);
    app.Initialize(); // no screen backend is linked: the model's headless defaults
    for (int variant = 0; variant < 16; ++variant) {
        TSetupSupporter supporter(nullptr);
        supporter.SetbSeries((variant & 1) != 0);
        supporter.SetMultiPort((variant & 2) != 0);
        if ((variant & 4) != 0)
            supporter.OnGetCardString = TPCIEvent::FromFunction([](TObject*, int) { return std::string(); });
        // Names that the document must escape, and characters of the upper code page half.
        supporter.SetCompanyName((variant & 8) != 0 ? "Talvo {R\\D} \xA9" : "Talvo");
        supporter.SetCardNameA((variant & 8) != 0 ? "PCIe-KRT-24 \xB5{x}\\" : "PCIe-KRT-24");
        const std::string path = std::string(argv[1]) + "/help-" + std::to_string(variant) + ".rtf";
        std::ofstream out(path, std::ios::binary);
        out << supporter.HelpDocument();
        if (!out) {
            std::fprintf(stderr, "help_document_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    int n = 0;
    for (const char* doc : kOtherWriters) {
        const std::string path = std::string(argv[1]) + "/other-" + std::to_string(n++) + ".rtf";
        std::ofstream out(path, std::ios::binary);
        out << doc;
        if (!out) {
            std::fprintf(stderr, "help_document_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
