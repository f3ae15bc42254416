// Writes the help document that the setup supporter builds, in each of its variants, as
// seeds for the rich-text reader's fuzz target: help_document_seeds <directory>.
#include "SetupCtrls/SetupSupporter.h"

#include "framework/forms/Application.h"

#include <cstdio>
#include <fstream>
#include <string>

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
    return 0;
}
