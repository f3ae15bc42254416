// Picture loading on hostile JPEG data, through libjpeg-turbo with its warnings
// treated as errors. Bad data may fail only with EInvalidGraphic, leaving the image as it
// was; a loaded image has pixels and keeps exactly the bytes it was given.
#include "framework/classes/Exception.h"
#include "framework/graphics/JPEGImage.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace {

// Arithmetic coding lets a few hundred bytes stand for a valid picture of millions of
// pixels, whose honest decoding takes seconds here; like libjpeg-turbo's own fuzzers we
// leave pictures above a megapixel alone (the photograph has a quarter of that).
constexpr long maxPixels = 1L << 20;

struct HeaderErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

bool DeclaresAHugePicture(const std::uint8_t* data, std::size_t size)
{
    jpeg_decompress_struct info;
    HeaderErrors errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<HeaderErrors*>(c->err)->jump, 1); };
    errors.base.emit_message = [](j_common_ptr, int) {};
    bool huge = false;
    if (!setjmp(errors.jump)) {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
        jpeg_read_header(&info, TRUE);
        huge = static_cast<long>(info.image_width) * static_cast<long>(info.image_height) > maxPixels;
    }
    jpeg_destroy_decompress(&info);
    return huge;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 0 && DeclaresAHugePicture(data, size))
        return -1; // not added to the corpus
    TJPEGImage image;
    try {
        image.LoadFromBytes(data, size);
    } catch (const EInvalidGraphic&) {
        if (!image.Empty()) {
            std::fprintf(stderr, "jpeg fuzzer: a failed load left an image behind\n");
            std::abort();
        }
        return 0;
    }
    const std::vector<std::uint8_t> kept = image.SaveToBytes();
    if (size > 0 && (image.Empty() || !std::equal(kept.begin(), kept.end(), data, data + size))) {
        std::fprintf(stderr, "jpeg fuzzer: a loaded image lost its pixels or its data\n");
        std::abort();
    }
    return 0;
}
