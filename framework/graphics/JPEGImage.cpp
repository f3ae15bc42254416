#include "framework/graphics/JPEGImage.h"

#include "framework/classes/Exception.h"
#include "framework/graphics/Bitmap.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// Limits that keep a few hostile bytes from costing gigabytes or minutes: libjpeg's own
// working memory (a progressive image holds all its coefficients at once) and the scans
// of a progressive file (each a pass over the whole image; ten are usual).
constexpr long maxDecoderMemory = 256L * 1024 * 1024;
constexpr int maxScans = 100;

// What a picture may cost, judged from its header before any decoding: what a picture of
// a card can plausibly be. The card photograph is 600 x 424 pixels in 78 KB (3 pixels a
// byte); a flat grey picture from a standard Huffman encoder takes 63 pixels a byte
// (baseline) to 166 (progressive). Arithmetic coding lets a hundred bytes declare a
// valid picture of any size, whose honest decoding takes seconds and gigabytes.
constexpr std::int64_t maxPixelsPerByte = 512;
constexpr std::int64_t pixelsForAnySize = 64 * 1024; // small pictures load whatever their size
constexpr std::int64_t maxPixels = 16 * 1024 * 1024; // 66 times the photograph

// libjpeg reports errors through callbacks that must not return. They jump back into
// DecodeJpeg, which therefore keeps no C++ objects with destructors in its frame; the
// exception is thrown only after it has returned.
struct ErrorManager {
    jpeg_error_mgr base; // first, so libjpeg's pointer to it is a pointer to the whole
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void FailJpeg(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void EmitJpeg(j_common_ptr info, int level)
{
    // Level -1 is a warning: corrupt or truncated data that libjpeg would patch over.
    if (level < 0)
        FailJpeg(info);
}

void LimitScans(j_common_ptr info)
{
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= maxScans)
        return;
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    std::snprintf(errors->message, JMSG_LENGTH_MAX, "more than %d scans", maxScans);
    std::longjmp(errors->jump, 1);
}

// Makes room for one more row, up to the whole image: the pixels' memory grows as rows
// arrive, so data that is cut short costs little however large its header says the
// image is. Catches what it raises, as it runs inside DecodeJpeg.
bool RoomForRow(std::vector<std::uint8_t>& pixels, std::size_t rowBytes, std::size_t imageBytes) noexcept
{
    const std::size_t needed = pixels.size() + rowBytes;
    if (needed <= pixels.capacity())
        return true;
    try {
        constexpr std::size_t firstStep = std::size_t{16} << 20;
        pixels.reserve(std::min(imageBytes, std::max({needed, firstStep, 2 * pixels.capacity()})));
        return true;
    } catch (...) {
        return false;
    }
}

struct JpegInfo {
    int width;
    int height;
    int components;
    bool progressive;
};

// Reads the header into *out and, when pixels is given, decodes the image into it as
// blue, green, red, 0. Returns false with message filled (JMSG_LENGTH_MAX bytes) on any
// libjpeg error or warning, or when memory runs out.
bool DecodeJpeg(const std::uint8_t* data, std::size_t size, JpegInfo* out, std::vector<std::uint8_t>* pixels,
                char* message)
{
    jpeg_decompress_struct info;
    ErrorManager errors;
    jpeg_progress_mgr progress;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = FailJpeg;
    errors.base.emit_message = EmitJpeg;
    errors.message[0] = '\0';
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        std::memcpy(message, errors.message, JMSG_LENGTH_MAX);
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = maxDecoderMemory;
    progress.progress_monitor = LimitScans;
    info.progress = &progress;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    out->width = static_cast<int>(info.image_width);
    out->height = static_cast<int>(info.image_height);
    out->components = info.num_components;
    out->progressive = jpeg_has_multiple_scans(&info);
    if (!pixels || (out->components != 1 && out->components != 3)) {
        jpeg_destroy_decompress(&info);
        return true;
    }

    info.out_color_space = out->components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&info);
    JDIMENSION rowSize = info.output_width * static_cast<JDIMENSION>(info.output_components);
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, rowSize, 1);
    const std::size_t rowBytes = std::size_t{info.output_width} * 4;
    const std::size_t imageBytes = rowBytes * info.output_height;
    while (info.output_scanline < info.output_height) {
        jpeg_read_scanlines(&info, row, 1);
        if (!RoomForRow(*pixels, rowBytes, imageBytes)) {
            jpeg_destroy_decompress(&info);
            std::snprintf(message, JMSG_LENGTH_MAX, "out of memory");
            return false;
        }
        pixels->resize(pixels->size() + rowBytes); // within capacity: allocates nothing
        std::uint8_t* target = pixels->data() + pixels->size() - rowBytes;
        const JSAMPLE* source = row[0];
        for (JDIMENSION x = 0; x < info.output_width; ++x, target += 4) {
            if (info.output_components == 1) {
                target[0] = target[1] = target[2] = source[x];
            } else {
                target[0] = source[3 * x + 2];
                target[1] = source[3 * x + 1];
                target[2] = source[3 * x];
            }
            target[3] = 0;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

[[noreturn]] void Fail(const std::string& why) { throw EInvalidGraphic("JPEG error: " + why); }

} // namespace

TJPEGImage::TJPEGImage() : bitmap_(std::make_unique<TBitmap>()) {}

TJPEGImage::~TJPEGImage() = default;

int TJPEGImage::Width() const { return bitmap_->Width(); }

int TJPEGImage::Height() const { return bitmap_->Height(); }

bool TJPEGImage::Empty() const { return bitmap_->Empty(); }

void TJPEGImage::Draw(TCanvas& canvas, const TRect& dest) const { bitmap_->Draw(canvas, dest); }

void TJPEGImage::Assign(const TPersistent* Source)
{
    if (Source == this)
        return;
    if (!Source) {
        data_.clear();
        bitmap_ = std::make_unique<TBitmap>();
        progressive_ = false;
        Changed();
        return;
    }
    auto* jpeg = dynamic_cast<const TJPEGImage*>(Source);
    if (!jpeg) {
        TGraphic::Assign(Source);
        return;
    }
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->Assign(jpeg->bitmap_.get());
    data_ = jpeg->data_;
    bitmap_ = std::move(bitmap);
    progressive_ = jpeg->progressive_;
    Changed();
}

void TJPEGImage::LoadFromBytes(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        Assign(nullptr);
        return;
    }
    JpegInfo info{};
    char message[JMSG_LENGTH_MAX];
    if (!DecodeJpeg(data, size, &info, nullptr, message))
        Fail(message);
    if (info.components == 4)
        Fail("CMYK images are not supported");
    if (info.components != 1 && info.components != 3)
        Fail("images with " + std::to_string(info.components) + " colour components are not supported");

    const std::int64_t pixels = std::int64_t{info.width} * info.height;
    const std::string dimensions = std::to_string(info.width) + " x " + std::to_string(info.height) + " pixels";
    if (pixels > maxPixels)
        Fail("a picture of " + dimensions + " is larger than the " + std::to_string(maxPixels >> 20) +
             " megapixels allowed");
    if (pixels > pixelsForAnySize && pixels > maxPixelsPerByte * static_cast<std::int64_t>(size))
        Fail("a picture of " + dimensions + " cannot be held in " + std::to_string(size) + " bytes of data (at most " +
             std::to_string(maxPixelsPerByte) + " pixels a byte)");
    std::vector<std::uint8_t> decoded;
    if (!DecodeJpeg(data, size, &info, &decoded, message))
        Fail(message);

    auto bitmap = std::make_unique<TBitmap>();
    bitmap->Replace(info.width, info.height, std::move(decoded));
    data_.assign(data, data + size);
    bitmap_ = std::move(bitmap);
    progressive_ = info.progressive;
    Changed();
}
