#pragma once

// Private to the ring blend: what BlendRingReference.cpp and the fast path in
// BlendRing.cpp must agree on, kept in one place so they cannot drift apart.
//
// The results are defined bit for bit, so every float and double operation in
// the including files must be rounded on its own: no fast-math, and no
// contraction of a*b+c into a fused multiply-add.

#ifdef __FAST_MATH__
#error "BlendRing must not be compiled with fast-math: the results are defined bit for bit"
#endif
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF // clang fuses a*b+c by default; GCC needs -ffp-contract=off instead
#endif

#include <bit>
#include <cstdint>

namespace BlendRingDetail {

constexpr float kInnerDisc = 0.5929f; // 0.77 squared
constexpr float kDiscWeight = 0.16f;

// The position u = i * step - 1 of column (or row) i, rounded to float once.
// Both operations are exact in double: their results are multiples of the
// step's last bit and below 4, which needs 25 + E bits for a step near 2^-E,
// so 53 bits suffice for any side up to 2^29 pixels.
inline float Position(int i, float step) { return float(double(i) * double(step) - 1.0); }

// Whether s lies halfway between two floats: its 29 bits below float
// precision are a one and then zeros.
inline bool OnFloatTie(double s) { return (std::bit_cast<std::uint64_t>(s) & 0x1FFFFFFF) == 0x10000000; }

// d = uu + vv rounded to float once, uu and vv being squares of floats (exact
// in double). When one is far smaller than the other their double sum is
// itself rounded; that cannot step over a tie between two floats (a tie is a
// double), so converting it to float gives the exact sum's float, unless it
// landed on a tie the exact sum is beside. Then the error of the sum, which
// is exact, tells the side.
inline float DistanceSquared(double uu, double vv)
{
    const double s = uu + vv;
    if (!OnFloatTie(s)) [[likely]]
        return float(s);
    const double vvPart = s - uu;
    const double error = (uu - (s - vvPart)) + (vv - vvPart); // uu + vv - s, exactly
    // One double towards the exact sum leaves the tie on its side (s > 0, so
    // the next bit pattern up is the next double up).
    const auto bits = std::bit_cast<std::uint64_t>(s);
    return float(std::bit_cast<double>(error > 0.0 ? bits + 1 : error < 0.0 ? bits - 1 : bits));
}

inline double Square(float u) { return double(u) * double(u); }

} // namespace BlendRingDetail
