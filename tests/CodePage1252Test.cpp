// The Windows-1252 table behind every conversion of model text.
#include "framework/classes/CodePage1252.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(CodePage1252, everyByteComesBackFromItsCharacter)
{
    for (int b = 0; b < 256; ++b) {
        const char32_t ch = Cp1252ToUnicode(static_cast<unsigned char>(b));
        const std::optional<unsigned char> back = Cp1252FromUnicode(ch);
        ASSERT_TRUE(back.has_value()) << "byte " << b;
        EXPECT_EQ(*back, b) << "byte " << b;
    }
}

TEST(CodePage1252, bytesMapToTheirCharacters)
{
    struct Case {
        unsigned char byte;
        char32_t ch;
    };
    const Case cases[] = {
        {0x00, 0x0000},
        {0x41, U'A'},
        {0x7F, 0x007F},
        {0x80, U'€'},
        {0x82, U'‚'},
        {0x85, U'…'},
        {0x8A, U'Š'},
        {0x91, U'‘'},
        {0x92, U'’'},
        {0x96, U'–'},
        {0x97, U'—'},
        {0x99, U'™'},
        {0x9F, U'Ÿ'},
        {0xA0, 0x00A0},
        {0xA9, U'©'},
        {0xE9, U'é'},
        {0xFF, U'ÿ'},
        // Left undefined by the code page: the C1 control of the same number.
        {0x81, 0x0081},
        {0x8D, 0x008D},
        {0x8F, 0x008F},
        {0x90, 0x0090},
        {0x9D, 0x009D},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cp1252ToUnicode(c.byte), c.ch) << "byte " << int(c.byte);
}

TEST(CodePage1252, charactersOutsideTheCodePageHaveNoByte)
{
    // U+0080 and U+0097 are C1 controls whose bytes mean € and the em dash here.
    for (char32_t ch : {char32_t(0x0080), char32_t(0x0097), char32_t(0x0100), char32_t(0x2015), char32_t(0x20AD),
                        char32_t(0xFFFD), char32_t(0x1F600), char32_t(0x110000)})
        EXPECT_FALSE(Cp1252FromUnicode(ch).has_value()) << "U+" << std::hex << unsigned(ch);
}

} // namespace
