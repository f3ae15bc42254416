#pragma once

// Highlight circles: a soft tinted elliptic ring (with a faint inner disc)
// blended into a copy of the photograph pixels beneath a control.
//
// Pixels are 32 bits, rows from the top, bytes blue, green, red, fourth.
// The fourth byte is not alpha: it is kept, except where the white core
// replaces a pixel (then it becomes 0).
//
// The result is defined bit for bit by BlendRingReference, a plain loop over
// every pixel. BlendRingRows is the fast version used by the program; it gives
// identical bytes and is checked against the reference in the tests and,
// before timing, in the benchmark.

#include <cstddef>
#include <cstdint>

// Blends in place over columns 0..maxX and rows 0..maxY (inclusive).
// rowStride is in bytes and may exceed 4*(maxX+1) (or be negative for rows
// stored bottom-up); bytes past column maxX are never touched. color is
// 0x00BBGGRR. alpha scales the weight; the controls use values in [0, 1],
// others work but take the slow reference loop. A picture 1 pixel wide or
// high (maxX or maxY of 0) is left unchanged; a negative maxX or maxY means
// an empty picture and firstRow is not used. Expects the default rounding
// mode (to nearest), as the result is defined with it. Allocates nothing.
void BlendRingRows(std::uint8_t* firstRow, std::ptrdiff_t rowStride, int maxX, int maxY, float alpha,
                   std::uint32_t color, bool whiteCore);

// The same blend written as the straightforward per-pixel loop.
void BlendRingReference(std::uint8_t* firstRow, std::ptrdiff_t rowStride, int maxX, int maxY, float alpha,
                        std::uint32_t color, bool whiteCore);

namespace BlendRingDetail {

// Instruction sets the fast path can use. Exposed so the tests and the
// benchmark can run every variant this machine supports, not only the one
// BlendRingRows picks.
enum class Isa { Scalar, Sse2, Avx2 };

bool IsSupported(Isa isa);
// The variant BlendRingRows uses on this machine.
Isa Selected();
void BlendRingRowsWith(Isa isa, std::uint8_t* firstRow, std::ptrdiff_t rowStride, int maxX, int maxY, float alpha,
                       std::uint32_t color, bool whiteCore);

} // namespace BlendRingDetail
