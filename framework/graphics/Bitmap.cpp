#include "framework/graphics/Bitmap.h"

#include "framework/classes/Exception.h"
#include "framework/graphics/Color.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace {

// Memory for one bitmap is capped (MaxBytes) so that a corrupt size fails cleanly
// instead of exhausting the machine.
std::vector<std::uint8_t> WhitePixels(int width, int height)
{
    // Computed in 64 bits, so a size such as 40000 x 40000 (6.4 billion bytes) is compared with
    // the cap instead of wrapping.
    std::int64_t bytes = std::int64_t{width} * height * 4;
    if (bytes > TBitmap::MaxBytes)
        throw EOutOfResources("Bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
                              " pixels is too large");
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(bytes), 0xFF);
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 0;
    return pixels;
}

[[noreturn]] void BadBmp(const std::string& why) { throw EInvalidGraphic("Bitmap image is not valid: " + why); }

// The top byte is widened to unsigned before the shift, since a value of 128 or more shifted by 24
// would not fit a signed int.
std::uint32_t Read32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24; }
std::uint16_t Read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

void Write32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Write16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

constexpr std::size_t fileHeaderSize = 14;
constexpr std::size_t infoHeaderSize = 40;
constexpr std::uint32_t biRgb = 0;
constexpr std::uint32_t biBitfields = 3;

} // namespace

TBitmap::TBitmap() : canvas_(std::make_unique<TCanvas>())
{
    canvas_->Bind(Surface());
    // The canvas writes straight into pixels_, so this handler is how the bitmap learns of
    // drawing.
    canvas_->SetOnChange(TNotifyEvent(this, &TBitmap::CanvasChanged));
}

TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int width, int height)
{
    if (width < 0 || height < 0)
        throw EInvalidGraphic("Bitmap size cannot be negative");
    if (width == width_ && height == height_)
        return;
    std::vector<std::uint8_t> pixels = WhitePixels(width, height);
    // The overlap is the smaller extent each way: going from 10 x 4 to 6 x 8 keeps 6 x 4 pixels
    // and leaves the lower four rows white.
    int keepWidth = std::min(width, width_), keepHeight = std::min(height, height_);
    for (int y = 0; y < keepHeight; ++y)
        std::memcpy(&pixels[static_cast<std::size_t>(y) * width * 4], ScanLine(y),
                    static_cast<std::size_t>(keepWidth) * 4);
    Replace(width, height, std::move(pixels));
}

void TBitmap::SetPixelFormat(TPixelFormat value)
{
    if (value != pf32bit && value != pfDevice)
        throw EInvalidGraphic("Only 32-bit bitmaps are supported");
}

// Shares the range check of the const version; the cast is valid because this object is not const
// here.
std::uint8_t* TBitmap::ScanLine(int y) { return const_cast<std::uint8_t*>(std::as_const(*this).ScanLine(y)); }

const std::uint8_t* TBitmap::ScanLine(int y) const
{
    if (y < 0 || y >= height_)
        throw EInvalidGraphic("Scan line index out of range");
    return pixels_.data() + static_cast<std::size_t>(y) * Stride();
}

TColor TBitmap::TransparentColor() const
{
    if (transparentMode_ == tmFixed)
        return transparentColor_;
    if (Empty())
        return clDefault;
    // Rows run from the top, so the last scan line starts with the bottom-left pixel, stored blue,
    // green, red.
    const std::uint8_t* p = ScanLine(height_ - 1);
    return RGB(p[2], p[1], p[0]);
}

void TBitmap::SetTransparentColor(TColor value)
{
    // The mode is compared too: tmFixed can be set while the stored colour is still clDefault, and
    // setting clDefault then has to switch back to tmAuto.
    if (value == transparentColor_ && transparentMode_ == (value == clDefault ? tmAuto : tmFixed))
        return;
    transparentColor_ = value;
    transparentMode_ = value == clDefault ? tmAuto : tmFixed;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode value)
{
    if (value == transparentMode_)
        return;
    transparentMode_ = value;
    if (value == tmAuto)
        transparentColor_ = clDefault;
    Changed();
}

void TBitmap::Draw(TCanvas& canvas, const TRect& dest) const
{
    if (Empty())
        return;
    // The key is cut to 24 bits because the canvas compares it with a colour built from three
    // bytes.
    std::uint32_t key = Transparent() ? ColorToRGB(TransparentColor()) & 0xFFFFFF : 0;
    // TSurface holds a writable pointer, hence the cast; the blit reads from this view and writes
    // to the canvas.
    TSurface view{const_cast<std::uint8_t*>(pixels_.data()), width_, height_, Stride()};
    canvas.StretchSurface(dest, view, Rect(0, 0, width_, height_), Transparent() ? &key : nullptr);
}

void TBitmap::Assign(const TPersistent* Source)
{
    if (Source == this)
        return;
    if (!Source) {
        Replace(0, 0, {});
        return;
    }
    if (auto* bitmap = dynamic_cast<const TBitmap*>(Source)) {
        // The transparency settings go in before Replace, so listeners called from there see them
        // together with the new pixels.
        transparentColor_ = bitmap->transparentColor_;
        transparentMode_ = bitmap->transparentMode_;
        StoreTransparent(bitmap->Transparent());
        Replace(bitmap->width_, bitmap->height_, bitmap->pixels_);
        return;
    }
    if (auto* graphic = dynamic_cast<const TGraphic*>(Source)) {
        int width = graphic->Width(), height = graphic->Height();
        std::vector<std::uint8_t> pixels = WhitePixels(width, height);
        TCanvas target;
        // The graphic is drawn into the local block through a temporary canvas. That canvas must
        // not be used after the block is moved into Replace.
        target.Bind({pixels.data(), width, height, std::ptrdiff_t{width} * 4});
        graphic->Draw(target, Rect(0, 0, width, height));
        Replace(width, height, std::move(pixels));
        return;
    }
    TGraphic::Assign(Source);
}

void TBitmap::LoadFromBytes(const std::uint8_t* data, std::size_t size)
{
    // Mirrors SaveToBytes, which writes an empty bitmap as no bytes.
    if (size == 0) {
        Replace(0, 0, {});
        return;
    }
    // The length is tested first; it covers every fixed header field read below.
    if (size < fileHeaderSize + infoHeaderSize || data[0] != 'B' || data[1] != 'M')
        BadBmp("not a BMP file");
    const std::uint8_t* info = data + fileHeaderSize;
    std::uint32_t headerSize = Read32(info);
    std::int64_t width = static_cast<std::int32_t>(Read32(info + 4));
    std::int64_t height = static_cast<std::int32_t>(Read32(info + 8));
    unsigned bits = Read16(info + 14);
    std::uint32_t compression = Read32(info + 16);
    std::uint32_t colorsUsed = Read32(info + 32);
    if (headerSize < infoHeaderSize || fileHeaderSize + headerSize > size)
        BadBmp("unsupported header");
    bool topDown = height < 0;
    // Negated in 64 bits, so the lowest 32-bit height becomes 2147483648 and is rejected by the
    // size check instead of overflowing.
    height = topDown ? -height : height;
    // The width limit also keeps width * height * 4 in WhitePixels within 64 bits.
    if (width <= 0 || height <= 0 || width > 0x7FFFFFFF / 4 || height > 0x7FFFFFFF)
        BadBmp("invalid size");
    if (Read16(info + 12) != 1 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        BadBmp(std::to_string(bits) + " bits per pixel are not supported");

    std::size_t paletteOffset = fileHeaderSize + headerSize;
    if (compression == biBitfields && bits == 32) {
        // Masks follow a plain info header and are part of the larger ones.
        std::size_t maskOffset = fileHeaderSize + infoHeaderSize;
        if (headerSize == infoHeaderSize)
            paletteOffset += 12;
        // These masks describe blue, green, red in memory order, which lets 32-bit pixels be
        // copied unchanged.
        if (maskOffset + 12 > size || Read32(data + maskOffset) != 0xFF0000 ||
            Read32(data + maskOffset + 4) != 0xFF00 || Read32(data + maskOffset + 8) != 0xFF)
            BadBmp("unsupported colour masks");
    } else if (compression != biRgb) {
        BadBmp("compressed bitmaps are not supported");
    }

    std::size_t paletteSize = 0;
    if (bits <= 8) {
        // A count of zero means the full palette, for example 16 entries at 4 bits; a shorter one
        // is accepted, so indexes are checked again while decoding.
        paletteSize = colorsUsed ? colorsUsed : (1u << bits);
        if (paletteSize > (1u << bits) || paletteOffset + paletteSize * 4 > size)
            BadBmp("palette runs past the end");
    }
    const std::uint8_t* palette = data + paletteOffset;
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so
    // 16 bytes.
    std::size_t rowBytes = static_cast<std::size_t>((width * bits + 31) / 32 * 4);
    std::size_t pixelOffset = Read32(data + 10);
    // Dividing the remaining bytes by the row size avoids a product of height and row size that
    // could overflow.
    if (pixelOffset > size || (size - pixelOffset) / rowBytes < static_cast<std::size_t>(height))
        BadBmp("pixel data runs past the end");

    int w = static_cast<int>(width), h = static_cast<int>(height);
    std::vector<std::uint8_t> pixels = WhitePixels(w, h);
    for (int y = 0; y < h; ++y) {
        // Bottom-up files store the last row first: with h = 3, output row 0 reads file row 2.
        const std::uint8_t* row = data + pixelOffset + rowBytes * static_cast<std::size_t>(topDown ? y : h - 1 - y);
        std::uint8_t* out = &pixels[static_cast<std::size_t>(y) * w * 4];
        for (int x = 0; x < w; ++x, out += 4) {
            if (bits == 32) {
                std::memcpy(out, row + x * 4, 4);
                continue;
            }
            if (bits == 24) {
                std::memcpy(out, row + x * 3, 3);
                out[3] = 0;
                continue;
            }
            // Packed pixels start at the high bits. At 4 bits, x = 2 reads byte 1 shifted by 4 and
            // x = 3 reads the same byte shifted by 0.
            unsigned index = (row[x * bits / 8] >> (8 - bits - x * bits % 8)) & ((1u << bits) - 1);
            if (index >= paletteSize)
                BadBmp("colour index outside the palette");
            std::memcpy(out, palette + index * 4, 3);
            out[3] = 0;
        }
    }
    Replace(w, h, std::move(pixels));
}

std::vector<std::uint8_t> TBitmap::SaveToBytes() const
{
    if (Empty())
        return {};
    std::size_t imageSize = pixels_.size();
    // Zero filling also supplies the header fields not written below, among them compression,
    // where 0 means uncompressed.
    std::vector<std::uint8_t> out(fileHeaderSize + infoHeaderSize + imageSize, 0);
    std::uint8_t* p = out.data();
    p[0] = 'B';
    p[1] = 'M';
    Write32(p + 2, static_cast<std::uint32_t>(out.size()));
    Write32(p + 10, fileHeaderSize + infoHeaderSize);
    std::uint8_t* info = p + fileHeaderSize;
    Write32(info, infoHeaderSize);
    Write32(info + 4, static_cast<std::uint32_t>(width_));
    Write32(info + 8, static_cast<std::uint32_t>(height_));
    Write16(info + 12, 1);
    // At 32 bits there is no palette and a row is already a multiple of 4 bytes, so Stride serves
    // as the file's row size.
    Write16(info + 14, 32);
    Write32(info + 20, static_cast<std::uint32_t>(imageSize));
    Write32(info + 24, 3780); // 96 dots per inch
    Write32(info + 28, 3780);
    std::uint8_t* rows = info + infoHeaderSize;
    // The positive height in the header means bottom-up, so row 0 goes last.
    for (int y = 0; y < height_; ++y)
        std::memcpy(rows + static_cast<std::size_t>(height_ - 1 - y) * Stride(), ScanLine(y), Stride());
    return out;
}

void TBitmap::CanvasChanged(TObject*) { Changed(); }

void TBitmap::Replace(int width, int height, std::vector<std::uint8_t> pixels)
{
    // Size and pixels must be set before Surface is read, and the canvas rebound before listeners
    // run, or drawing would use the old memory. Pointers taken earlier from ScanLine or Surface
    // are stale afterwards.
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
    canvas_->Bind(Surface());
    Changed();
}
