/*
 * Converts between Windows-1252 bytes and Unicode with one table for 0x80-0x9F, indexed in one
 * direction and searched in the other.
 */
#include "framework/classes/CodePage1252.h"

#include <array>

namespace {
// 0x80-0x9F; the rest of the code page is Latin-1, which is Unicode's first 256.
constexpr std::array<char32_t, 32> kHigh{0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                         0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
} // namespace

char32_t Cp1252ToUnicode(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0x9F ? kHigh[byte - 0x80] : static_cast<char32_t>(byte);
}

std::optional<unsigned char> Cp1252FromUnicode(char32_t ch)
{
    // Code points 0x80-0x9F must go through the table: U+0081 is in it and gives 0x81, but U+0080
    // is not and gives nothing.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return static_cast<unsigned char>(ch);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == ch)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}
