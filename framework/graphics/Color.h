#pragma once

// The colour calls and values the model shares with the Windows API, with the classic names.
// The Windows headers define the same names as macros: no unit that includes them includes
// this header.
#include "framework/graphics/ColorNames.h"

#include <cstdint>

constexpr TColor RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return static_cast<TColor>(r | (g << 8) | (b << 16));
}
constexpr std::uint8_t GetRValue(std::uint32_t rgb) { return static_cast<std::uint8_t>(rgb); }
constexpr std::uint8_t GetGValue(std::uint32_t rgb) { return static_cast<std::uint8_t>(rgb >> 8); }
constexpr std::uint8_t GetBValue(std::uint32_t rgb) { return static_cast<std::uint8_t>(rgb >> 16); }

// What reading a pixel outside the clip returns (the platform's "invalid colour").
constexpr TColor CLR_INVALID = -1;
