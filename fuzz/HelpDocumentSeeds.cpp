// Writes the settings program's help document, in each of its variants, as seeds for
// the rich-text reader's fuzz target: help_document_seeds <directory>.
#include "tests/support/HelpDocumentRtf.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: help_document_seeds <directory>\n");
        return 2;
    }
    for (int variant = 0; variant < 8; ++variant) {
        HelpDocumentOptions options;
        options.Series = (variant & 1) != 0;
        options.MultiPort = (variant & 2) != 0;
        options.CardString = (variant & 4) != 0;
        const std::string path = std::string(argv[1]) + "/help-" + std::to_string(variant) + ".rtf";
        std::ofstream out(path, std::ios::binary);
        out << HelpDocumentRtf(options);
        if (!out) {
            std::fprintf(stderr, "help_document_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
