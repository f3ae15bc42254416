#pragma once

#include <array>

// Which scroll bars a text box shows.
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
// The names layouts store, in the enumeration's order.
constexpr auto EnumNames(TScrollStyle)
{
    return std::to_array<const char*>({"ssNone", "ssHorizontal", "ssVertical", "ssBoth"});
}
static_assert(EnumNames(TScrollStyle{}).size() == ssBoth + 1);
