/*
 * Tests loading, drawing, copying and storing of JPEG images, mostly on files encoded on the spot
 * with libjpeg, some of which are then damaged byte by byte. Loading decodes at once but keeps the
 * compressed bytes, so tests compare pixels with a tolerance and bytes exactly. Failures go
 * through one shared check: the error must carry libjpeg's reason or the loader's own, and the
 * image held before must survive. Limits on scan count and on picture size are tested on both
 * sides of what is allowed.
 */
#include "framework/graphics/JPEGImage.h"
#include "framework/classes/Exception.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// Fixtures are encoded here with libjpeg itself, so every case states its image.
// A scan script, when given, replaces the standard progression; tune sets anything else.
std::vector<std::uint8_t> Encode(int width, int height, int components, J_COLOR_SPACE space, bool progressive,
                                 const std::function<void(int x, int y, std::uint8_t* sample)>& fill,
                                 const std::vector<jpeg_scan_info>& scans = {},
                                 const std::function<void(jpeg_compress_struct&)>& tune = {})
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager must be in place before the compressor is created, since creating it can
    // already report errors. The standard one ends the process on a fatal error, so a bad fixture
    // stops the whole test program.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // A null buffer makes libjpeg allocate and grow one itself. The pointer and size are final
    // only after jpeg_finish_compress, and the buffer is the caller's to free.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = space;
    // Needs the input colour space set above, and resets the other parameters, so quality,
    // progression and scans have to come after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    if (!scans.empty()) {
        // libjpeg keeps this pointer and does not copy the script, so the vector must live until
        // compression has finished.
        info.scan_info = scans.data();
        info.num_scans = static_cast<int>(scans.size());
    }
    // Runs last before the start, so it can override anything set above.
    if (tune)
        tune(info);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width * components));
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x)
            fill(x, static_cast<int>(info.next_scanline), &row[static_cast<std::size_t>(x * components)]);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // Copied out before the buffer is freed. Destroying the compressor does not release it.
    std::vector<std::uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

struct Rgb {
    int r, g, b;
};

// 32 x 32 in quadrants: red, lime / blue, white.
const Rgb quadrants[2][2] = {{{255, 0, 0}, {0, 255, 0}}, {{0, 0, 255}, {255, 255, 255}}};

std::vector<std::uint8_t> Quadrants(bool progressive)
{
    return Encode(32, 32, 3, JCS_RGB, progressive, [](int x, int y, std::uint8_t* s) {
        // Integer division picks the quadrant: x = 20, y = 5 gives [0][1], lime. The edges at 16
        // match the 16 x 16 blocks of libjpeg's default colour subsampling, so no block mixes two
        // colours.
        const Rgb& c = quadrants[y / 16][x / 16];
        s[0] = static_cast<std::uint8_t>(c.r);
        s[1] = static_cast<std::uint8_t>(c.g);
        s[2] = static_cast<std::uint8_t>(c.b);
    });
}

// Pixels are stored as blue, green, red and a fourth byte that must be zero. The colours get a
// margin of 12 because JPEG is lossy; the fourth byte gets none.
void ExpectNear(const std::uint8_t* bgrx, Rgb expected, const std::string& where)
{
    EXPECT_NEAR(bgrx[2], expected.r, 12) << where;
    EXPECT_NEAR(bgrx[1], expected.g, 12) << where;
    EXPECT_NEAR(bgrx[0], expected.b, 12) << where;
    EXPECT_EQ(bgrx[3], 0) << where;
}

void Load(TJPEGImage& image, const std::vector<std::uint8_t>& bytes)
{
    image.LoadFromBytes(bytes.data(), bytes.size());
}

TEST(JPEGImage, decodesBaselineAndProgressiveAtLoad)
{
    for (bool progressive : {false, true}) {
        std::vector<std::uint8_t> bytes = Quadrants(progressive);
        TJPEGImage image;
        int changes = 0;
        image.SetOnChange(TNotifyEvent::FromFunction([&](TObject*) { ++changes; }));
        Load(image, bytes);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(image.ProgressiveEncoding(), progressive);
        ASSERT_EQ(image.Width(), 32);
        ASSERT_EQ(image.Height(), 32);
        // Samples the centre of each quadrant, away from the edges where colours blur. For the top
        // right one that is row 8, pixel 24, byte offset 96.
        for (int qy = 0; qy < 2; ++qy)
            for (int qx = 0; qx < 2; ++qx)
                ExpectNear(image.Bitmap().ScanLine(qy * 16 + 8) + (qx * 16 + 8) * 4, quadrants[qy][qx],
                           (progressive ? "progressive " : "baseline ") + std::to_string(qx) + "," +
                               std::to_string(qy));
        EXPECT_EQ(image.SaveToBytes(), bytes) << "the compressed bytes are kept as loaded";
    }
}

TEST(JPEGImage, expandsGreyToEqualChannels)
{
    std::vector<std::uint8_t> bytes = Encode(
        32, 8, 1, JCS_GRAYSCALE, false, [](int x, int, std::uint8_t* s) { *s = static_cast<std::uint8_t>(x * 8); });
    TJPEGImage image;
    Load(image, bytes);
    ASSERT_EQ(image.Width(), 32);
    // The ramp rises by 8 a pixel, so pixel 30 should be near 240. The three channels must match
    // exactly, as they come from one grey sample, while the level itself may be off by 6.
    for (int x : {2, 15, 30}) {
        const std::uint8_t* p = image.Bitmap().ScanLine(4) + x * 4;
        EXPECT_EQ(p[0], p[1]);
        EXPECT_EQ(p[1], p[2]);
        EXPECT_NEAR(p[2], x * 8, 6) << x;
        EXPECT_EQ(p[3], 0);
    }
}

TEST(JPEGImage, refusesCmyk)
{
    std::vector<std::uint8_t> bytes = Encode(16, 16, 4, JCS_CMYK, false, [](int, int, std::uint8_t* s) {
        s[0] = 10;
        s[1] = 20;
        s[2] = 30;
        s[3] = 40;
    });
    TJPEGImage image;
    try {
        Load(image, bytes);
        ADD_FAILURE() << "CMYK loaded";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), "JPEG error: CMYK images are not supported");
    }
    // Nothing had been loaded before, so after the refusal the image must still be empty.
    EXPECT_TRUE(image.Empty());
}

// Every bad load raises EInvalidGraphic with libjpeg's reason and keeps the image it had.
void ExpectRejected(const std::vector<std::uint8_t>& bytes, const std::string& expected, const std::string& name)
{
    TJPEGImage image;
    std::vector<std::uint8_t> good = Quadrants(false);
    // A good image goes in first, so that the failed load has something it could destroy.
    Load(image, good);
    try {
        Load(image, bytes);
        ADD_FAILURE() << name << " loaded";
    } catch (const EInvalidGraphic& e) {
        // Searching backwards from position 0 can only match at the start, so this tests for the
        // prefix.
        EXPECT_EQ(e.Message().rfind("JPEG error: ", 0), 0u) << name << ": " << e.Message();
        EXPECT_NE(e.Message().find(expected), std::string::npos) << name << ": " << e.Message();
    }
    EXPECT_EQ(image.Width(), 32) << name;
    // Size, compressed bytes and a decoded pixel are all checked, because a load that replaced
    // just one of them would leave the image inconsistent.
    EXPECT_EQ(image.SaveToBytes(), good) << name;
    ExpectNear(image.Bitmap().ScanLine(8) + 8 * 4, quadrants[0][0], name);
}

TEST(JPEGImage, truncatedDataFailsAtLoad)
{
    for (bool progressive : {false, true}) {
        std::vector<std::uint8_t> bytes = Quadrants(progressive);
        // From the start marker alone up to the whole file without its two-byte end marker.
        // libjpeg by itself treats an early end as a warning and decodes on, so even the last cut
        // passes this test only if warnings count as failures.
        const std::size_t cuts[] = {2, 20, bytes.size() / 2, bytes.size() - 2};
        for (std::size_t cut : cuts) {
            std::string name = (progressive ? "progressive cut at " : "baseline cut at ") + std::to_string(cut);
            ExpectRejected(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)),
                           "Premature end of JPEG file", name);
        }
    }
}

TEST(JPEGImage, corruptDataFailsAtLoad)
{
    std::vector<std::uint8_t> bytes = Quadrants(false);
    std::vector<std::uint8_t> notJpeg = {'B', 'M', 1, 2, 3, 4, 5, 6};
    ExpectRejected(notJpeg, "Not a JPEG file", "not a JPEG");

    // An unexpected restart marker in the middle of the entropy-coded data.
    std::vector<std::uint8_t> marker = bytes;
    // Forty bytes from the end lies within the compressed data, well past the headers.
    std::size_t middle = marker.size() - 40;
    // 0xFF 0xD3 is a restart marker, and the encoder was not asked to write any.
    marker[middle] = 0xFF;
    marker[middle + 1] = 0xD3;
    ExpectRejected(marker, "Corrupt JPEG data", "stray marker");

    // A frame header claiming two components.
    std::vector<std::uint8_t> twoComponents = bytes;
    // Starts after the two-byte start marker and looks for 0xFF 0xC0, the baseline frame header.
    for (std::size_t i = 2; i + 9 < twoComponents.size(); ++i)
        if (twoComponents[i] == 0xFF && twoComponents[i + 1] == 0xC0) {
            // Marker, segment length, precision, height and width take nine bytes, so the
            // component count is at offset 9. The segment length remains 17, which is 8 + 3 * 3,
            // while two components call for 14, and libjpeg notices the mismatch.
            twoComponents[i + 9] = 2;
            break;
        }
    ExpectRejected(twoComponents, "Bogus marker length", "two components");
}

// A grey progressive file of 64 + refinements scans: the DC, one scan per AC
// coefficient at half precision, then the last bit of the first few of them.
std::vector<std::uint8_t> GreyInScans(int refinements)
{
    // The fields are the component count, the component indices, the first and last coefficient,
    // then the previous and the current bit position.
    std::vector<jpeg_scan_info> scans = {{1, {0}, 0, 0, 0, 0}};
    // One scan for each of the 63 AC coefficients, leaving out the lowest bit, which the
    // refinement scans below supply.
    for (int k = 1; k < 64; ++k)
        scans.push_back({1, {0}, k, k, 0, 1});
    for (int k = 1; k <= refinements; ++k)
        scans.push_back({1, {0}, k, k, 1, 0});
    // The progressive flag stays false because the script alone makes libjpeg write a progressive
    // file. Samples reach 7 * 7 * 4 = 196, so they fit in a byte.
    return Encode(
        8, 8, 1, JCS_GRAYSCALE, false, [](int x, int y, std::uint8_t* s) { *s = static_cast<std::uint8_t>(x * y * 4); },
        scans);
}

TEST(JPEGImage, progressiveFilesOfMoreThanAHundredScansAreRefused)
{
    TJPEGImage image;
    // 1 + 63 + 36 makes exactly 100 scans, the most that is accepted. One more refinement gives
    // 101.
    Load(image, GreyInScans(36));
    EXPECT_EQ(image.Width(), 8);
    EXPECT_TRUE(image.ProgressiveEncoding());
    ExpectRejected(GreyInScans(37), "more than 100 scans", "101 scans");
}

TEST(JPEGImage, drawsStretchedAndCopiesByAssign)
{
    TJPEGImage image;
    Load(image, Quadrants(true));

    TBitmap target;
    target.SetSize(8, 8);
    target.Canvas()->StretchDraw(Rect(0, 0, 8, 8), &image);
    // At a quarter of the size a target pixel stands for 4 x 4 source pixels. Pixel 1,1 covers 4
    // to 7 and pixel 6,6 covers 24 to 27, both inside a single quadrant.
    ExpectNear(target.ScanLine(1) + 1 * 4, quadrants[0][0], "top left");
    ExpectNear(target.ScanLine(6) + 6 * 4, quadrants[1][1], "bottom right");

    TJPEGImage copy;
    copy.Assign(&image);
    EXPECT_EQ(copy.SaveToBytes(), image.SaveToBytes());
    EXPECT_TRUE(copy.ProgressiveEncoding());
    EXPECT_NE(&copy.Bitmap(), &image.Bitmap());
    // 128 bytes is one full row of 32 pixels. The copy must match exactly, with no tolerance,
    // though it owns a separate bitmap.
    EXPECT_EQ(std::vector<std::uint8_t>(copy.Bitmap().ScanLine(20), copy.Bitmap().ScanLine(20) + 128),
              std::vector<std::uint8_t>(image.Bitmap().ScanLine(20), image.Bitmap().ScanLine(20) + 128));

    TBitmap rendered;
    rendered.Assign(&image);
    ASSERT_EQ(rendered.Width(), 32);
    ExpectNear(rendered.ScanLine(24) + 8 * 4, quadrants[1][0], "bitmap from JPEG");

    copy.Assign(nullptr);
    EXPECT_TRUE(copy.Empty());
    EXPECT_TRUE(copy.SaveToBytes().empty());
    // A JPEG image accepts another JPEG image or null, but not a bitmap: nothing is encoded on
    // assignment.
    EXPECT_THROW(copy.Assign(&target), Exception);
}

// A flat grey picture, arithmetic-coded: a few bytes of data for any size.
std::vector<std::uint8_t> FlatArithmetic(int width, int height)
{
    // The empty braces mean no scan script, which leaves the tune argument to switch on arithmetic
    // coding.
    return Encode(
        width, height, 1, JCS_GRAYSCALE, false, [](int, int, std::uint8_t* s) { *s = 128; }, {},
        [](jpeg_compress_struct& info) { info.arith_code = TRUE; });
}

// A small file that declares a large picture: a flat 16 x 16 one, arithmetic-coded, with
// the frame header's size changed and padding comments after the start marker. Only its
// header is valid: what matters is that it is refused for its size, before decoding.
std::vector<std::uint8_t> Declaring(int width, int height, std::size_t padding)
{
    std::vector<std::uint8_t> bytes = FlatArithmetic(16, 16);
    for (std::size_t i = 2; i + 8 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC9) { // start of an arithmetic-coded frame
            // Height comes before width, both high byte first: a width of 4097 is stored as 0x10
            // 0x01. Sides above 65535 would lose their upper bits.
            bytes[i + 5] = static_cast<std::uint8_t>(height >> 8);
            bytes[i + 6] = static_cast<std::uint8_t>(height);
            bytes[i + 7] = static_cast<std::uint8_t>(width >> 8);
            bytes[i + 8] = static_cast<std::uint8_t>(width);
            break;
        }
    while (padding > 0) {
        // A comment's length field has 16 bits and counts its own two bytes, so longer padding is
        // split. 70000 becomes comments of 60000 and 10000 characters and adds 70008 bytes, four
        // extra for each.
        const std::size_t n = std::min<std::size_t>(padding, 60000);
        std::vector<std::uint8_t> comment = {0xFF, 0xFE, static_cast<std::uint8_t>((n + 2) >> 8),
                                             static_cast<std::uint8_t>(n + 2)};
        comment.resize(comment.size() + n, ' ');
        // Goes right behind the start marker, which has to remain the first thing in the file.
        bytes.insert(bytes.begin() + 2, comment.begin(), comment.end());
        padding -= n;
    }
    return bytes;
}

TEST(JPEGImage, picturesThatCostMoreThanACardPictureAreRefusedBeforeDecoding)
{
    // A valid 16384 x 16384 picture in 125 bytes (data/jpeg/README.md says how it was
    // made): a gigabyte and seconds of decoding.
    std::ifstream in(std::string(GRAPHICS_JPEG_DIR) + "/flat-16384-arithmetic.jpg", std::ios::binary);
    const std::vector<std::uint8_t> bomb{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Also catches a data file that could not be opened: it would read as empty and then be
    // refused for the wrong reason.
    ASSERT_EQ(bomb.size(), 125u);
    // A megapixel needs 2048 bytes; one byte less, with its comment's four.
    std::vector<std::uint8_t> short1 = Declaring(1024, 1024, 2047 - 4 - Declaring(1024, 1024, 0).size());
    // Confirms the padding sum above, which works only while the unpadded file is shorter than
    // 2043 bytes. Otherwise the unsigned subtraction would wrap.
    ASSERT_EQ(short1.size(), 2047u);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string expected;
    };
    // The 70000-byte file has enough data for 35 million pixels at 512 a byte, so only the overall
    // limit can refuse it. 2048 x 2048 is within that limit but would need 8192 bytes.
    const Case refused[] = {
        {"16384 x 16384", bomb, "a picture of 16384 x 16384 pixels is larger than the 16 megapixels allowed"},
        // However many bytes stand behind it.
        {"over 16 megapixels", Declaring(4097, 4096, 70000), "4097 x 4096 pixels is larger than the 16 megapixels"},
        {"2048 x 2048 in a few bytes", Declaring(2048, 2048, 0),
         "a picture of 2048 x 2048 pixels cannot be held in " + std::to_string(Declaring(2048, 2048, 0).size()) +
             " bytes of data (at most 512 pixels a byte)"},
        {"a byte short of a megapixel", short1, "1024 x 1024 pixels cannot be held in 2047 bytes"},
    };
    for (const Case& c : refused)
        ExpectRejected(c.bytes, c.expected, c.name);

    // What a picture of a card can be still loads: small ones however flat, and flat ones
    // at the photograph's size from a standard encoder.
    TJPEGImage image;
    Load(image, FlatArithmetic(256, 256));
    EXPECT_EQ(image.Width(), 256);
    // 600 x 424 is 254400 pixels, which at 512 a byte calls for at least 497 bytes of file, and a
    // flat picture comes closest to falling short.
    Load(image, Encode(600, 424, 3, JCS_RGB, true, [](int, int, std::uint8_t* s) { s[0] = s[1] = s[2] = 200; }));
    EXPECT_EQ(image.Width(), 600);
    EXPECT_EQ(image.Height(), 424);
    ExpectNear(image.Bitmap().ScanLine(200) + 300 * 4, {200, 200, 200}, "flat 600 x 424");
}

// Wraps JPEG bytes as a picture stores them: the name length 10, the name, the data length low
// byte first, then the data.
std::vector<std::uint8_t> JpegLayout(const std::vector<std::uint8_t>& jpeg)
{
    std::vector<std::uint8_t> out{10, 'T', 'J', 'P', 'E', 'G', 'I', 'm', 'a', 'g', 'e'};
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(jpeg.size() >> (8 * i)));
    out.insert(out.end(), jpeg.begin(), jpeg.end());
    return out;
}

TEST(JPEGImage, pictureLayoutDataCarriesTheCompressedBytes)
{
    std::vector<std::uint8_t> jpeg = Quadrants(true);
    std::vector<std::uint8_t> data = JpegLayout(jpeg);
    TPicture picture;
    picture.LoadFromLayoutData(data.data(), data.size());
    ASSERT_STREQ(picture.Graphic()->ClassName(), "TJPEGImage");
    EXPECT_EQ(picture.Width(), 32);
    // Equal output shows that the compressed bytes are passed through and not encoded again, which
    // would alter them.
    EXPECT_EQ(picture.SaveLayoutData(), data);

    // The layout is built around the shortened bytes, so its declared length is right and the
    // error has to come from decoding the JPEG.
    std::vector<std::uint8_t> truncated = JpegLayout(std::vector<std::uint8_t>(jpeg.begin(), jpeg.end() - 100));
    TPicture other;
    try {
        other.LoadFromLayoutData(truncated.data(), truncated.size());
        ADD_FAILURE() << "truncated JPEG loaded";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), "JPEG error: Premature end of JPEG file");
    }
    // The graphic created for the failed load must not be left behind in a picture that was empty.
    EXPECT_EQ(other.Graphic(), nullptr);
}

} // namespace
