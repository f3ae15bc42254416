#pragma once

#include "framework/graphics/Graphic.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TBitmap;

// A JPEG image. Loading keeps the compressed bytes and decodes them at once, so bad data
// fails right at load with EInvalidGraphic "JPEG error: <reason>" (libjpeg's warnings about
// corrupt or truncated data count as errors). Baseline and progressive files with one
// (grey, expanded to blue = green = red) or three components are read; CMYK is refused,
// and so are files that need more than 100 scans or 256 MiB of decoder memory (besides
// the pixels themselves), and pictures whose header declares more than a picture of a
// card can plausibly be: over 16 megapixels, or over 64 Ki pixels at more than 512
// pixels per byte of data (flat pictures from an arithmetic coder). These are refused
// before anything is decoded.
// The decoded pixels have the fourth byte 0, as everything else the canvas draws.
// Transparent has no effect: a JPEG image is always opaque.
class TJPEGImage final : public TGraphic {
public:
    T_CLASS_NAME(TJPEGImage)

    TJPEGImage();
    ~TJPEGImage() override;

    int Width() const override;
    int Height() const override;
    bool Empty() const override;

    // Whether the loaded data is progressively encoded.
    bool ProgressiveEncoding() const { return progressive_; }

    // The decoded pixels.
    const TBitmap& Bitmap() const { return *bitmap_; }

    void Draw(TCanvas& canvas, const TRect& dest) const override;

    // From another TJPEGImage; nullptr empties the image.
    void Assign(const TPersistent* Source) override;

    void LoadFromBytes(const std::uint8_t* data, std::size_t size) override;
    // The compressed bytes exactly as loaded.
    std::vector<std::uint8_t> SaveToBytes() const override { return data_; }

private:
    std::vector<std::uint8_t> data_;
    std::unique_ptr<TBitmap> bitmap_;
    bool progressive_ = false;
};
