/*
 * Measures text without a font system and keeps the one pointer through which another renderer
 * takes over. SetTextRenderer stores the pointer, TextRenderer hands out that object or a built-in
 * estimate, and the destructor withdraws it. The pointer does not own the renderer, so whoever
 * installs one must keep it alive meanwhile.
 */
#include "framework/graphics/TextRenderer.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/TextFormat.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {
TTextRenderer*& Installed()
{
    static TTextRenderer* renderer = nullptr;
    return renderer;
}
} // namespace

// Withdraws the pointer if this renderer is still the installed one, so that TextRenderer goes
// back to the estimate instead of returning a destroyed object.
TTextRenderer::~TTextRenderer()
{
    if (Installed() == this)
        Installed() = nullptr;
}

TPoint TTextRenderer::MeasureText(const TFont& font, const std::string& text, int width, unsigned format)
{
    // A character cell of 6 by 13 pixels for the classic 8-point font, scaled with the
    // font's height. In 64 bits and saturated: a layout may give any height.
    const std::int64_t height = font.Height();
    const std::int64_t h = height < 0 ? -height : (height > 0 ? height * 11 / 13 : 11);
    const std::int64_t charWidth = std::max<std::int64_t>(1, h * 6 / 11);
    const std::int64_t lineHeight = std::max<std::int64_t>(1, h * 13 / 11);
    // 0 means no wrapping. At height -11 a cell is 6 by 13; with DT_WORDBREAK and width 100, 16
    // characters fit, so 40 characters take 3 rows and measure 96 by 39.
    const std::int64_t perLine =
        (format & DT_WORDBREAK) && width > 0 ? std::max<std::int64_t>(1, width / charWidth) : 0;
    std::int64_t lines = 0, widest = 0;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = (format & DT_SINGLELINE) ? std::string::npos : text.find('\n', start);
        std::int64_t n = static_cast<std::int64_t>((end == std::string::npos ? text.size() : end) - start);
        if (n > 0 && text[start + static_cast<std::size_t>(n) - 1] == '\r')
            --n;
        const std::int64_t rows = perLine > 0 && n > perLine ? (n + perLine - 1) / perLine : 1;
        lines += rows;
        widest = std::max(widest, (rows > 1 ? perLine : n) * charWidth);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // Heights below 2^31 times text lengths far below 2^32: the products fit in 64 bits.
    const auto saturate = [](std::int64_t v) { return static_cast<int>(std::min<std::int64_t>(v, INT_MAX)); };
    return {saturate(widest), saturate(lines * lineHeight)};
}

TTextRenderer& TextRenderer()
{
    static TTextRenderer estimate;
    TTextRenderer* renderer = Installed();
    return renderer ? *renderer : estimate;
}

void SetTextRenderer(TTextRenderer* renderer) { Installed() = renderer; }
