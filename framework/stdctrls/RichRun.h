#pragma once

#include "framework/graphics/Color.h"

#include <string>

// Where a run's characters sit: on the line, or smaller below or above it.
enum class TRichPosition { Normal, Subscript, Superscript };

// A stretch of rich text in one character format.
struct TRichRun {
    std::string Text;     // Windows-1252
    std::string FontName; // empty: the control's font
    int Size = 24;        // in half-points
    bool Bold = false;
    TColor Color = clDefault; // clDefault: the control's text colour
    bool Italic = false;
    bool Underline = false;
    TRichPosition Position = TRichPosition::Normal;

    bool SameFormat(const TRichRun& other) const
    {
        return FontName == other.FontName && Size == other.Size && Bold == other.Bold && Color == other.Color &&
               Italic == other.Italic && Underline == other.Underline && Position == other.Position;
    }
    bool operator==(const TRichRun&) const = default;
};
