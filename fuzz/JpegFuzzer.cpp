// Picture loading on hostile JPEG data, through libjpeg-turbo with its warnings
// treated as errors (tools/fuzz.sh links a build of it instrumented like this target,
// so the decoder's own branches count). Every input goes to the loader: what a picture
// may cost is the loader's own rule. Bad data may fail only with EInvalidGraphic,
// leaving the image as it was; a loaded image has pixels and keeps exactly the bytes it
// was given.
#include "framework/classes/Exception.h"
#include "framework/graphics/JPEGImage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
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
