#pragma once

#include "framework/stdctrls/RichDocument.h"

#include <string_view>

// Groups may nest this deep; deeper input is refused rather than followed.
constexpr int kRtfMaxGroupDepth = 256;
// Font sizes are kept within 1 to 1638 points, as word processors keep them.
constexpr int kRtfMinHalfPoints = 2;
constexpr int kRtfMaxHalfPoints = 3276;

// Reads an 8-bit RTF document into paragraphs of runs whose text is Windows-1252.
//
// Kept: the font table (\fonttbl, \f, \deff), the colour table (\colortbl, \red, \green,
// \blue, \cf), \fs, \b, \i, \ul (every kind of underline as one; \ulnone), \sub, \super,
// \nosupersub, \plain, \par and \line (both end a paragraph), \tab, \'hh, \uN with its
// \ucN fallback, \emdash and the other typographic symbols, escaped \ { }.
// Tables: the model has none, so a row is one paragraph whose cells (\cell, \nestcell)
// are separated by tabs; \row ends it; row and cell properties are skipped. Hidden text
// (\v to \v0 or the group's end), paragraph marks in it included, is not shown.
// \uN outside Windows-1252 is '?' (or its fallback), but U+2028 and U+2029 end a
// paragraph as \line and \par do.
// Code pages: \'hh and raw 8-bit bytes are in the current font's code page (\fcharsetN
// or \cpgN in the font table: 0 Windows-1252, 77 Mac Roman, 255 the OEM page 437), for
// a font that names none (\fcharset1 or nothing) in the document's (\ansi 1252, \mac
// 10000, \pc 437, \pca 850, \ansicpgN). Mac Roman, 437 and 850 are converted, with '?'
// for a character that Windows-1252 lacks. Any other code page (a Cyrillic or Greek
// font, \ansicpg1251, a multi-byte page) is taken byte for byte as Windows-1252, the
// code page the model knows: its ASCII text reads right and nothing is refused. The
// declared code page is followed even where the bytes look like another one, as the
// Windows control follows it.
// Skipped: {\*...} destinations, other destinations that hold no text, \bin data, and
// every other control word.
//
// Throws ERtfError for input that is not RTF, a '}' that closes no group, groups nested
// deeper than kRtfMaxGroupDepth, a NUL byte, a malformed \'hh, and data after the end
// of the document. Input that simply stops early (open groups, a cut control word or
// \'h) keeps what was read. Out-of-range numbers are clamped; \cf or \f beyond their
// table mean the default colour or font.
TRichDocument ReadRtf(std::string_view rtf);
