#include "tests/support/NativeWindow.h"
#include "framework/graphics/Color.h"

TColor TShot::Pixel(int x, int y) const
{
    const std::uint32_t p =
        Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)];
    return RGB(static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p));
}

TShot TShot::Copy(int x, int y, int w, int h) const
{
    TShot part;
    part.Width = w;
    part.Height = h;
    part.Pixels.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            part.Pixels.push_back(row >= 0 && row < Height && col >= 0 && col < Width
                                      ? Pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(Width) +
                                               static_cast<std::size_t>(col)]
                                      : 0u);
    return part;
}
