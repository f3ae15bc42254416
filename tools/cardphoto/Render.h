// The stages of the generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/cardphoto/CardPhoto.h"

namespace cardphoto {

// Output picture size and the board's place in it.
constexpr int kImageWidth = 600;
constexpr int kImageHeight = 424;
constexpr double kPxPerMm = 3.0;      // output pixels per board millimetre
constexpr double kBoardLeftPx = 82.0; // board edge next to the bracket
constexpr double kBoardTopPx = 44.0;

struct ShadeParams {
    double lightAzimuthDeg = 52; // measured from +x towards +y, light sits on the opposite side
    double lightElevationDeg = 42;
    double lightSpreadDeg = 9;
    double keyIntensity = 2.3;
    double ambient = 0.55;
    double fill = 0.18;
    double sky = 0.3;
    double skyMetal = 0.85;
    double diffuser = 4.0;
    double bloom = 0.35;
    double boxReflect = 2.2;
    double aoStrength = 1.1;
    double exposure = 0.82;
    double vignette = 0.22;
    double grain = 0.012;
};

// Draws the card, bracket and backdrop into the canvas.
void BuildScene(Canvas& canvas);

// Lit, downsampled 8-bit RGB (factor = supersampling per axis).
std::vector<uint8_t> Shade(const Canvas& canvas, int factor, const ShadeParams& params);

// A compact sRGB-like display profile (ICC v2).
std::vector<uint8_t> MakeSrgbProfile();

// Progressive JPEG with a JFIF header and the profile; quality picked so the
// file size lands as close as possible to targetBytes. Returns the encoded file.
std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& rgb, int width, int height, size_t targetBytes,
                                int* chosenQuality);

// 32x32, 16-colour Windows icon.
std::vector<uint8_t> MakeIcon();

bool WriteFile(const std::string& path, const std::vector<uint8_t>& data);

} // namespace cardphoto
