#pragma once

#include "framework/stdctrls/RichDocument.h"

#include <string_view>

// Groups may nest this deep; deeper input is refused rather than followed.
constexpr int kRtfMaxGroupDepth = 256;
// Font sizes are kept within 1 to 1638 points, as word processors keep them.
constexpr int kRtfMinHalfPoints = 2;
constexpr int kRtfMaxHalfPoints = 3276;

// Reads an 8-bit RTF document (Windows-1252) into paragraphs of runs.
//
// Kept: the font table (\fonttbl, \f, \deff), the colour table (\colortbl, \red, \green,
// \blue, \cf), \fs, \b, \plain, \par and \line (both end a paragraph), \tab, \'hh, \uN
// with its \ucN fallback, \emdash and the other typographic symbols, escaped \ { }.
// Skipped: {\*...} destinations, other destinations that hold no text, \bin data, and
// every other control word.
//
// Throws ERtfError for input that is not RTF, a '}' that closes no group, groups nested
// deeper than kRtfMaxGroupDepth, a NUL byte, a malformed \'hh, and data after the end
// of the document. Input that simply stops early (open groups, a cut control word or
// \'h) keeps what was read. Out-of-range numbers are clamped; \cf or \f beyond their
// table mean the default colour or font.
TRichDocument ReadRtf(std::string_view rtf);
