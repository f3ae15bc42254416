// File formats: the colour profile, the JPEG and the icon.
#include <cstdio>
#include <cstdlib>
#include <fstream>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "tools/cardphoto/Render.h"

namespace cardphoto {

namespace {

// Big-endian writer for the ICC profile.
struct BeWriter {
    std::vector<uint8_t> b;
    void U8(uint8_t v) { b.push_back(v); }
    void U16(uint16_t v)
    {
        U8(static_cast<uint8_t>(v >> 8));
        U8(static_cast<uint8_t>(v));
    }
    void U32(uint32_t v)
    {
        U16(static_cast<uint16_t>(v >> 16));
        U16(static_cast<uint16_t>(v));
    }
    void Sig(const char* s)
    {
        for (int i = 0; i < 4; ++i)
            U8(static_cast<uint8_t>(s[i]));
    }
    void S15(double v) { U32(static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 65536.0)))); }
    void Zeros(size_t n) { b.insert(b.end(), n, 0); }
    void Align4()
    {
        while (b.size() % 4)
            U8(0);
    }
    void Put32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    }
};

} // namespace

std::vector<uint8_t> MakeSrgbProfile()
{
    // Tag data blocks, built first so the table can point at them.
    struct Tag {
        const char* sig;
        std::vector<uint8_t> data;
    };
    auto text = [](const char* type, std::string s, bool description) {
        BeWriter w;
        w.Sig(type);
        w.U32(0);
        if (description) {
            w.U32(static_cast<uint32_t>(s.size() + 1));
            for (char c : s)
                w.U8(static_cast<uint8_t>(c));
            w.U8(0);
            w.U32(0); // no Unicode description
            w.U32(0);
            w.U16(0); // no ScriptCode description
            w.U8(0);
            w.Zeros(67);
        } else {
            for (char c : s)
                w.U8(static_cast<uint8_t>(c));
            w.U8(0);
        }
        return w.b;
    };
    auto xyz = [](double x, double y, double z) {
        BeWriter w;
        w.Sig("XYZ ");
        w.U32(0);
        w.S15(x);
        w.S15(y);
        w.S15(z);
        return w.b;
    };
    BeWriter curve;
    curve.Sig("curv");
    curve.U32(0);
    curve.U32(1);
    curve.U16(0x0233); // gamma 2.2 as u8Fixed8

    // sRGB primaries adapted to the D50 connection space.
    std::vector<Tag> tags = {
        {"desc", text("desc", "sRGB display (gamma 2.2)", true)},
        {"cprt", text("text", "No copyright, use freely", false)},
        {"wtpt", xyz(0.9642, 1.0, 0.8249)},
        {"rXYZ", xyz(0.4361, 0.2225, 0.0139)},
        {"gXYZ", xyz(0.3851, 0.7169, 0.0971)},
        {"bXYZ", xyz(0.1431, 0.0606, 0.7141)},
        {"rTRC", curve.b},
        {"gTRC", curve.b},
        {"bTRC", curve.b},
    };

    BeWriter w;
    w.U32(0); // size, patched below
    w.U32(0); // preferred CMM
    w.U32(0x02100000);
    w.Sig("mntr");
    w.Sig("RGB ");
    w.Sig("XYZ ");
    for (uint16_t v : {2024, 1, 1, 0, 0, 0})
        w.U16(v);
    w.Sig("acsp");
    w.U32(0);   // platform
    w.U32(0);   // flags
    w.U32(0);   // manufacturer
    w.U32(0);   // model
    w.Zeros(8); // attributes
    w.U32(0);   // perceptual intent
    w.S15(0.9642);
    w.S15(1.0);
    w.S15(0.8249);
    w.U32(0); // creator
    w.Zeros(44);

    w.U32(static_cast<uint32_t>(tags.size()));
    size_t table = w.b.size();
    w.Zeros(tags.size() * 12);
    size_t sharedCurve = 0;
    for (size_t k = 0; k < tags.size(); ++k) {
        size_t at;
        bool isCurve = tags[k].data == curve.b;
        if (isCurve && sharedCurve) {
            at = sharedCurve;
        } else {
            w.Align4();
            at = w.b.size();
            w.b.insert(w.b.end(), tags[k].data.begin(), tags[k].data.end());
            if (isCurve)
                sharedCurve = at;
        }
        size_t e = table + k * 12;
        for (int i = 0; i < 4; ++i)
            w.b[e + i] = static_cast<uint8_t>(tags[k].sig[i]);
        w.Put32(e + 4, static_cast<uint32_t>(at));
        w.Put32(e + 8, static_cast<uint32_t>(tags[k].data.size()));
    }
    w.Align4();
    w.Put32(0, static_cast<uint32_t>(w.b.size()));
    return w.b;
}

namespace {

std::vector<uint8_t> EncodeOnce(const std::vector<uint8_t>& rgb, int width, int height, int quality,
                                const std::vector<uint8_t>& icc)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    jpeg_mem_dest(&cinfo, &mem, &memSize);

    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Full-resolution chroma: the silkscreen and pin rows are only a few pixels wide.
    for (int c = 0; c < cinfo.num_components; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    jpeg_simple_progression(&cinfo);
    cinfo.write_JFIF_header = TRUE;
    cinfo.JFIF_major_version = 1;
    cinfo.JFIF_minor_version = 1;
    cinfo.density_unit = 1; // dots per inch
    cinfo.X_density = 72;
    cinfo.Y_density = 72;

    jpeg_start_compress(&cinfo, TRUE);
    jpeg_write_icc_profile(&cinfo, icc.data(), static_cast<unsigned int>(icc.size()));
    std::vector<uint8_t> row;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = const_cast<JSAMPROW>(&rgb[static_cast<size_t>(cinfo.next_scanline) * width * 3]);
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<uint8_t> out(mem, mem + memSize);
    jpeg_destroy_compress(&cinfo);
    free(mem);
    return out;
}

} // namespace

std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& rgb, int width, int height, size_t targetBytes,
                                int* chosenQuality)
{
    const auto icc = MakeSrgbProfile();
    std::vector<uint8_t> best;
    int bestQ = 0;
    for (int q = 50; q <= 98; ++q) {
        auto data = EncodeOnce(rgb, width, height, q, icc);
        auto miss = [&](const std::vector<uint8_t>& d) {
            return d.size() > targetBytes ? d.size() - targetBytes : targetBytes - d.size();
        };
        if (best.empty() || miss(data) < miss(best)) {
            best = std::move(data);
            bestQ = q;
        }
    }
    if (chosenQuality)
        *chosenQuality = bestQ;
    return best;
}

// ---------------------------------------------------------------------------
// Icon: a tiny card seen from above - bracket with the connector on the left,
// green board with chips and a row of optocouplers, gold fingers below.

namespace {

// Windows' standard 16-colour palette, so the icon looks the same on old shells.
constexpr uint8_t kPalette[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                     {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                     {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                     {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
enum : uint8_t {
    kBlack = 0,
    kGreen = 2,
    kOlive = 3,
    kNavy = 4,
    kTeal = 6,
    kSilver = 7,
    kGrey = 8,
    kRed = 9,
    kLime = 10,
    kYellow = 11,
    kWhite = 15,
    kClear = 255
};

struct IconArt {
    uint8_t px[32][32];
    IconArt()
    {
        for (auto& row : px)
            for (auto& p : row)
                p = kClear;
    }
    void Rect(int x0, int y0, int x1, int y1, uint8_t c)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                px[y][x] = c;
    }
    void Dot(int x, int y, uint8_t c) { px[y][x] = c; }
};

IconArt DrawIcon()
{
    IconArt a;
    // Board with a lit top/left edge and a dark bottom/right edge.
    a.Rect(10, 6, 30, 25, kGreen);
    a.Rect(10, 6, 30, 6, kLime);
    a.Rect(30, 6, 30, 25, kBlack);
    a.Rect(10, 25, 30, 25, kBlack);
    // Edge fingers with the key notch.
    a.Rect(13, 26, 25, 28, kGreen);
    a.Rect(13, 28, 25, 28, kBlack);
    for (int x = 14; x <= 24; x += 2)
        a.Rect(x, 26, x, 28, kYellow);
    a.Rect(19, 26, 19, 28, kClear);
    a.Rect(25, 26, 25, 28, kBlack);
    // Row of optocouplers.
    for (int x = 12; x <= 27; x += 3) {
        a.Rect(x, 8, x + 1, 10, kWhite);
        a.Dot(x, 11, kSilver);
        a.Dot(x + 1, 11, kSilver);
    }
    // Traces from the connector side.
    for (int y = 13; y <= 19; y += 2)
        a.Rect(11, y, 16, y, kTeal);
    // Bridge chip with leads.
    a.Rect(19, 14, 25, 20, kBlack);
    for (int k = 0; k < 7; k += 2) {
        a.Dot(19 + k, 13, kSilver);
        a.Dot(19 + k, 21, kSilver);
        a.Dot(18, 14 + k, kSilver);
        a.Dot(26, 14 + k, kSilver);
    }
    a.Dot(20, 15, kGrey);
    // Output drivers and a status LED.
    a.Rect(12, 22, 13, 23, kBlack);
    a.Rect(15, 22, 16, 23, kBlack);
    a.Rect(28, 8, 28, 8, kRed);
    a.Rect(28, 22, 29, 23, kYellow);
    // Bracket: a metal strip with the screw tab at the top, outlined so it
    // still reads on a white background.
    a.Rect(1, 1, 13, 5, kGrey);
    a.Rect(1, 1, 9, 31, kGrey);
    a.Rect(2, 2, 8, 30, kSilver);
    a.Rect(2, 2, 12, 4, kSilver);
    a.Rect(2, 2, 12, 2, kWhite);
    a.Rect(2, 2, 2, 30, kWhite);
    a.Rect(10, 1, 10, 2, kClear);
    a.Rect(10, 3, 10, 3, kGrey);
    a.Rect(10, 5, 13, 5, kClear);
    a.Rect(9, 5, 9, 5, kGrey);
    // Connector: shell, dark insulator with two rows of contacts, screw posts.
    a.Rect(3, 6, 7, 25, kGrey);
    a.Rect(4, 8, 6, 23, kBlack);
    for (int y = 9; y <= 22; y += 2) {
        a.Dot(4, y, kYellow);
        a.Dot(6, y + 1, kYellow);
    }
    a.Dot(5, 7, kBlack);
    a.Dot(5, 24, kBlack);
    return a;
}

} // namespace

std::vector<uint8_t> MakeIcon()
{
    const IconArt art = DrawIcon();
    std::vector<uint8_t> f;
    auto u16 = [&](uint16_t v) {
        f.push_back(static_cast<uint8_t>(v));
        f.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto u32 = [&](uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    };
    constexpr uint32_t kXorBytes = 32 * 32 / 2; // 4 bits per pixel, rows already 4-byte aligned
    constexpr uint32_t kAndBytes = 32 * 4;      // 1 bit per pixel, 32-bit rows
    constexpr uint32_t kImageBytes = 40 + 16 * 4 + kXorBytes + kAndBytes;

    // ICONDIR and its single entry.
    u16(0);
    u16(1);
    u16(1);
    f.push_back(32);
    f.push_back(32);
    f.push_back(16);
    f.push_back(0);
    u16(1); // planes
    u16(4); // bits per pixel
    u32(kImageBytes);
    u32(6 + 16);

    // BITMAPINFOHEADER; the height counts the XOR and AND bitmaps together.
    u32(40);
    u32(32);
    u32(64);
    u16(1);
    u16(4);
    u32(0);
    u32(kXorBytes + kAndBytes);
    u32(0);
    u32(0);
    u32(16);
    u32(0);
    for (const auto& c : kPalette) {
        f.push_back(c[2]);
        f.push_back(c[1]);
        f.push_back(c[0]);
        f.push_back(0);
    }
    // Bitmaps are stored bottom row first.
    for (int y = 31; y >= 0; --y)
        for (int x = 0; x < 32; x += 2) {
            auto idx = [&](int xx) { return art.px[y][xx] == kClear ? 0 : art.px[y][xx]; };
            f.push_back(static_cast<uint8_t>(idx(x) << 4 | idx(x + 1)));
        }
    for (int y = 31; y >= 0; --y)
        for (int byte = 0; byte < 4; ++byte) {
            uint8_t bits = 0;
            for (int b = 0; b < 8; ++b)
                if (art.px[y][byte * 8 + b] == kClear)
                    bits |= static_cast<uint8_t>(0x80 >> b);
            f.push_back(bits);
        }
    return f;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& data)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

} // namespace cardphoto
