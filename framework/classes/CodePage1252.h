#pragma once

#include <optional>

// Windows-1252, the code page of all 8-bit text in the model (layouts, the RTF the
// controls read, the driver's card names).

// The Unicode character of a byte. The five bytes that the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 controls of the same value, as the
// platform's own conversion does, so that every byte survives a round trip.
char32_t Cp1252ToUnicode(unsigned char byte);

// The byte of a Unicode character, or nothing when the code page lacks it.
std::optional<unsigned char> Cp1252FromUnicode(char32_t ch);
