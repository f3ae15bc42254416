#pragma once

#include <cstddef>
#include <cstdint>

// Memory a canvas draws on: rows from the top, 4 bytes per pixel in the order blue, green,
// red, fourth. Everything the canvas paints writes 0 in the fourth byte (the screen
// backend shows the memory as an RGB image that ignores it); copies keep it as it is.
struct TSurface {
    std::uint8_t* Bits = nullptr;
    int Width = 0;
    int Height = 0;
    std::ptrdiff_t Stride = 0;
    // Device pixels per canvas unit. A scaled screen's surface holds more pixels than the
    // canvas coordinates that draw on it: everything is placed as at scale 1 and drawn at
    // the surface's resolution.
    double Scale = 1.0;
};
