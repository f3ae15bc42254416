// cardphoto: renders the card picture shown by the settings program and its icon.
//
//   cardphoto <card.jpg> <icon.ico> [--preview <file.ppm>]
//
// Output is deterministic, so the committed files can be regenerated and diffed.
#include <cstdio>
#include <cstring>
#include <fstream>

#include "tools/cardphoto/Render.h"

// Parses the paths, draws the scene on an enlarged canvas, shades it into RGB pixels, then writes
// the optional preview, the JPEG and the icon in that order. Preview and JPEG share the same pixel
// buffer, while the icon comes from a separate call. Exit status is 2 for bad usage and 1 when the
// JPEG or icon can't be written.
int main(int argc, char** argv)
{
    using namespace cardphoto;
    std::string jpegPath, iconPath, previewPath;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--preview") == 0 && i + 1 < argc) {
            previewPath = argv[++i];
        } else if (jpegPath.empty()) {
            jpegPath = argv[i];
        } else if (iconPath.empty()) {
            iconPath = argv[i];
        } else {
            // A third positional path empties jpegPath, so the check after the loop prints the
            // usage text.
            jpegPath.clear();
            break;
        }
    }
    if (jpegPath.empty() || iconPath.empty()) {
        std::fprintf(stderr, "usage: %s <card.jpg> <icon.ico> [--preview <file.ppm>]\n", argv[0]);
        return 2;
    }

    constexpr int kSuper = 3;
    // Size, scale and board offset must all grow by kSuper, or the board would shift or change
    // size within the picture.
    Canvas canvas(kImageWidth * kSuper, kImageHeight * kSuper, kPxPerMm * kSuper,
                  {kBoardLeftPx * kSuper, kBoardTopPx * kSuper});
    BuildScene(canvas);
    auto rgb = Shade(canvas, kSuper, ShadeParams{});

    if (!previewPath.empty()) {
        // Binary mode stops Windows from expanding 0x0A pixel bytes into CR LF.
        std::ofstream ppm(previewPath, std::ios::binary);
        ppm << "P6\n" << kImageWidth << ' ' << kImageHeight << "\n255\n";
        ppm.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    }

    int quality = 0;
    auto jpeg = EncodeJpeg(rgb, kImageWidth, kImageHeight, 80 * 1000, &quality);
    if (!WriteFile(jpegPath, jpeg)) {
        std::fprintf(stderr, "cannot write %s\n", jpegPath.c_str());
        return 1;
    }
    // A failure here leaves the new JPEG on disk.
    if (!WriteFile(iconPath, MakeIcon())) {
        std::fprintf(stderr, "cannot write %s\n", iconPath.c_str());
        return 1;
    }
    std::printf("%s: %zu bytes (quality %d)\n%s written\n", jpegPath.c_str(), jpeg.size(), quality, iconPath.c_str());
    return 0;
}
