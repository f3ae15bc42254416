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

namespace BlendRingDetail {

constexpr float kInnerDisc = 0.5929f; // 0.77 squared
constexpr float kDiscWeight = 0.16f;

} // namespace BlendRingDetail
