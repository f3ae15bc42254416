// The per-pixel definition of the highlight ring, kept deliberately plain: it
// is what the fast path in BlendRing.cpp must match byte for byte. Every float
// and double operation below is rounded on its own (see BlendRingRules.h).

#include "SetupCtrls/BlendRing.h"
#include "SetupCtrls/BlendRingRules.h"

#include <cmath>

using BlendRingDetail::DistanceSquared;
using BlendRingDetail::kDiscWeight;
using BlendRingDetail::kInnerDisc;
using BlendRingDetail::Position;
using BlendRingDetail::Square;

namespace {

std::uint8_t Mix(std::uint8_t old, double tint, float w, float k)
{
    // Both products are exact in double; the sum is rounded once, then to the
    // nearest integer, ties to even (default rounding mode).
    const double value = std::nearbyint(double(old) * double(w) + tint * double(k));
    // Cannot leave 0..255 for alpha in [0, 1]; guards against other alphas.
    if (!(value >= 0.0))
        return 0;
    if (value > 255.0)
        return 255;
    return static_cast<std::uint8_t>(value);
}

} // namespace

void BlendRingReference(std::uint8_t* firstRow, std::ptrdiff_t rowStride, int maxX, int maxY, float alpha,
                        std::uint32_t color, bool whiteCore)
{
    if (maxX <= 0 || maxY <= 0) // 2/0 would be infinite: leave such pictures alone
        return;
    const double tint[3] = {double((color >> 16) & 0xFF), double((color >> 8) & 0xFF), double(color & 0xFF)};
    const float sx = 2.0f / float(maxX);
    const float sy = 2.0f / float(maxY);

    for (int y = 0; y <= maxY; ++y) {
        std::uint8_t* row = firstRow + std::ptrdiff_t(y) * rowStride;
        const float v = Position(y, sy);
        for (int x = 0; x <= maxX; ++x) {
            const float u = Position(x, sx);
            const float d = DistanceSquared(Square(u), Square(v));
            if (d >= 1.0f)
                continue;
            std::uint8_t* p = row + 4 * std::ptrdiff_t(x);
            float k;
            if (d < kInnerDisc) {
                k = kDiscWeight;
            } else {
                const float r = std::sqrt(d);
                k = 1.0f - 8.0f * std::fabs(r - 0.875f);
                if (whiteCore) {
                    k = 2.0f * k;
                    if (k > 1.0f) {
                        p[0] = p[1] = p[2] = 255;
                        p[3] = 0;
                        k = 2.0f - k;
                    }
                }
            }
            k = k * alpha;
            const float w = 1.0f - k;
            for (int c = 0; c < 3; ++c)
                p[c] = Mix(p[c], tint[c], w, k);
        }
    }
}
