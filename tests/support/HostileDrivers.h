#pragma once
// Drivers that lie, as simulator configurations, with what a card listing must make of
// them: the family's cards it lists, each as "<name>[<device ID>] @<index>". The
// switchbox and the installed-cards window both list cards through the same rules, so
// both run this one table.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct HostileDriver {
    const char* Name;
    std::string Config;
    std::vector<std::string> Listed;
    int Queried; // card indices the listing asks about
};
inline void PrintTo(const HostileDriver& c, std::ostream* os) { *os << c.Name; }

// The same item text for n cards, index 0 to n - 1.
inline std::vector<std::string> RepeatedItems(const std::string& prefix, int n)
{
    std::vector<std::string> items;
    for (int i = 0; i < n; ++i)
        items.push_back(prefix + " @" + std::to_string(i));
    return items;
}

inline const std::string kTwoCards = "card 0x0FD0 \"Wide\"\ncard 0x0FC0 \"Narrow\"\n";
inline const std::vector<std::string> kTwoItems = {"Wide[0FD0] @0", "Narrow[0FC0] @1"};
inline const std::string kLongName = std::string(255, 'N');

// A name size over a short name: sizes from the buffer's length up give the name up to
// its first zero byte, never the zeros after it.
inline std::string NameSized(const char* size) { return "card 0x0FD0 \"Short\" name-size=" + std::string(size) + "\n"; }

inline const std::vector<HostileDriver>& HostileDrivers()
{
    static const std::vector<HostileDriver> cases = {
        {"countZero", "count 0\n" + kTwoCards, {}, 0},
        {"countMinusOne", "count -1\n" + kTwoCards, {}, 0},
        {"countIntMin", "count -2147483648\n" + kTwoCards, {}, 0},
        {"countSeventeenAllAnswering", "count 17\nrepeat-last-card\ncard 0x0FD0 \"R\"\n", RepeatedItems("R[0FD0]", 17),
         17},
        {"countTenThousandAllAnswering", "count 10000\nrepeat-last-card\ncard 0x0FC0 \"R\"\n",
         RepeatedItems("R[0FC0]", 256), 256},
        {"countIntMaxOverTwoCards", "count 2147483647\n" + kTwoCards, kTwoItems, 256},
        {"countIntMaxAllAnswering", "count 2147483647\nrepeat-last-card\ncard 0x0FD0 \"R\"\n",
         RepeatedItems("R[0FD0]", 256), 256},
        {"everyCallFails", "fail-all\n" + kTwoCards, {}, 0},
        {"everyCallFailsUnderACount", "fail-all\ncount 2\n" + kTwoCards, {}, 2},
        {"nameSize0", NameSized("0"), {"[0FD0] @0"}, 1},
        {"nameSize1", NameSized("1"), {"[0FD0] @0"}, 1},
        {"nameSize255", NameSized("255"), {"Short[0FD0] @0"}, 1},
        {"nameSize256", NameSized("256"), {"Short[0FD0] @0"}, 1},
        {"nameSize257", NameSized("257"), {"Short[0FD0] @0"}, 1},
        {"nameSize2Pow31", NameSized("2147483648"), {"Short[0FD0] @0"}, 1},
        {"nameSizeAllOnes", NameSized("0xFFFFFFFF"), {"Short[0FD0] @0"}, 1},
        {"nameSizeAllOnesOverALongName",
         "card 0x0FD0 \"" + kLongName + "\" name-size=0xFFFFFFFF\n",
         {kLongName + "[0FD0] @0"},
         1},
        {"unterminatedNameOfAllOnesSize",
         "card 0x0FC0 \"Short\" unterminated name-size=0xFFFFFFFF\n",
         {"Short" + std::string(250, '#') + "[0FC0] @0"},
         1},
        {"deviceIdsAroundTheFamily",
         "card 0 \"Zero\"\ncard 0x0FBF \"Below\"\ncard 0x0FC0 \"Twelve\"\ncard 0x0FD0 \"TwentyFour\"\n"
         "card 0x0FD1 \"Above\"\ncard 0xFFFFFFFF \"AllOnes\"\n",
         {"Twelve[0FC0] @2", "TwentyFour[0FD0] @3"},
         6},
    };
    return cases;
}
