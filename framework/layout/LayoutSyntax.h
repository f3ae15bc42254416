#pragma once

#include <cstddef>
#include <string_view>

// The characters and words of the layout syntax, shared by the parser and the writer.
namespace LayoutSyntax {

inline bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsIdentChar(char c) { return IsLetter(c) || IsDigit(c); }

inline int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

inline bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Words that structure the file; they can be neither property names nor identifier values.
inline bool IsReservedWord(std::string_view s)
{
    return EqualsNoCase(s, "object") || EqualsNoCase(s, "inherited") || EqualsNoCase(s, "inline") ||
           EqualsNoCase(s, "end");
}

} // namespace LayoutSyntax
