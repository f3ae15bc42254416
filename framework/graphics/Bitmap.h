#pragma once

#include "framework/graphics/Canvas.h"
#include "framework/graphics/ColorNames.h"
#include "framework/graphics/Graphic.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TTransparentMode { tmAuto, tmFixed };

// A 32-bit image in memory: rows from the top, 4 bytes per pixel (blue, green, red,
// fourth; see TSurface). New pixels are white with the fourth byte 0, as a fresh classic
// bitmap is white; resizing keeps the overlapping top-left part. Drawing on Canvas()
// raises OnChange; writing through ScanLine does not.
// Stream format: a BMP file. Saved as 32 bits bottom-up; loaded from 1, 4, 8, 24 or 32
// bits uncompressed (32 bits also with the standard bit-field masks).
class TBitmap final : public TGraphic {
public:
    T_CLASS_NAME(TBitmap)

    // Bitmaps with more pixel bytes than this raise EOutOfResources.
    static constexpr std::int64_t MaxBytes = std::int64_t{1} << 30;

    TBitmap();
    ~TBitmap() override;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool Empty() const override { return width_ == 0 || height_ == 0; }
    void SetWidth(int value) { SetSize(value, height_); }
    void SetHeight(int value) { SetSize(width_, value); }
    void SetSize(int width, int height);

    // Always pf32bit; setting anything else than pf32bit or pfDevice raises EInvalidGraphic,
    // since code written for other formats would misread ScanLine.
    TPixelFormat PixelFormat() const { return pf32bit; }
    void SetPixelFormat(TPixelFormat value);

    // Row y; EInvalidGraphic when y is outside 0..Height-1.
    std::uint8_t* ScanLine(int y);
    const std::uint8_t* ScanLine(int y) const;
    std::ptrdiff_t Stride() const { return std::ptrdiff_t{width_} * 4; }
    TSurface Surface() { return {pixels_.data(), width_, height_, Stride()}; }

    TCanvas* Canvas() { return canvas_.get(); }

    // With Transparent set, Draw skips pixels of this colour. tmAuto takes the bottom-left
    // pixel; setting a colour switches to tmFixed (clDefault back to tmAuto).
    TColor TransparentColor() const;
    void SetTransparentColor(TColor value);
    TTransparentMode TransparentMode() const { return transparentMode_; }
    void SetTransparentMode(TTransparentMode value);

    void Draw(TCanvas& canvas, const TRect& dest) const override;

    // From a TBitmap: a copy of its pixels and transparency. From another graphic: that
    // graphic drawn at its own size onto white. nullptr empties the bitmap.
    void Assign(const TPersistent* Source) override;

    void LoadFromBytes(const std::uint8_t* data, std::size_t size) override;
    std::vector<std::uint8_t> SaveToBytes() const override;

private:
    // Hands over the pixels it decodes without a copy.
    friend class TJPEGImage;

    void CanvasChanged(TObject* Sender);
    void Replace(int width, int height, std::vector<std::uint8_t> pixels);

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::unique_ptr<TCanvas> canvas_;
    TColor transparentColor_ = clDefault;
    TTransparentMode transparentMode_ = tmAuto;
};
