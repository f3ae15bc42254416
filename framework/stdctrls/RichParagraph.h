#pragma once

#include "framework/stdctrls/RichRun.h"

#include <string>
#include <vector>

// A paragraph of rich text: at least one run. An empty paragraph has one run without
// text, whose format gives the empty line its height.
struct TRichParagraph {
    std::vector<TRichRun> Runs;

    std::string Text() const
    {
        std::string text;
        for (const TRichRun& run : Runs)
            text += run.Text;
        return text;
    }
    bool operator==(const TRichParagraph&) const = default;
};
