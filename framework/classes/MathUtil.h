#pragma once

#include <cstdint>

// a * b / c rounded half away from zero with a 64-bit intermediate, as the platform's MulDiv:
// -1 when c is 0 or the result does not fit (font sizes depend on this exact rounding).
inline int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    std::int64_t n = std::int64_t{a} * b;
    std::int64_t d = c;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    std::int64_t r = n >= 0 ? (n + d / 2) / d : (n - d / 2) / d;
    if (r > 2147483647 || r < -2147483647)
        return -1;
    return static_cast<int>(r);
}
