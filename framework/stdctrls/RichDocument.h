#pragma once

#include "framework/stdctrls/RichParagraph.h"

#include <vector>

// Rich text as a rich-text box holds it: paragraphs of formatted runs.
struct TRichDocument {
    std::vector<TRichParagraph> Paragraphs;

    bool operator==(const TRichDocument&) const = default;
};
