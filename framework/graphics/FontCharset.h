#pragma once

// The character sets a font names, with the classic names and values. The Windows headers
// define the same names as macros: no unit that includes them includes this header.
#include "framework/graphics/Font.h"

constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
