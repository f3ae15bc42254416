// Turns the material and height buffers into a photograph-like image:
// one large soft key light from the upper left, a dim fill from the right,
// an overhead "studio ceiling" for reflections, horizon-based soft shadows
// and ambient occlusion from the height field, then downsampling, vignette,
// tone curve and sensor grain.
#include <array>
#include <thread>

#include "tools/cardphoto/CardPhoto.h"
#include "tools/cardphoto/Render.h"

namespace cardphoto {

namespace {

struct V3 {
    double x, y, z;
};
V3 Norm3(V3 v)
{
    double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}
double Dot3(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

constexpr double kPi = 3.14159265358979323846;

// Runs body(y) for every row, split over two threads (the machine is shared).
template <class F>
void ForRows(int rows, F&& body)
{
    constexpr int kThreads = 2;
    std::vector<std::thread> pool;
    for (int t = 0; t < kThreads; ++t)
        pool.emplace_back([&, t] {
            for (int y = t; y < rows; y += kThreads)
                body(y);
        });
    for (auto& th : pool)
        th.join();
}

} // namespace

std::vector<uint8_t> Shade(const Canvas& cv, int factor, const ShadeParams& prm)
{
    const int width = cv.width, height = cv.height;
    const double mmPerPx = 1.0 / cv.pxPerMm;
    auto zAt = [&](int x, int y) {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return cv.z[static_cast<size_t>(y) * width + x];
    };

    const double az = prm.lightAzimuthDeg * kPi / 180.0;
    const double el = prm.lightElevationDeg * kPi / 180.0;
    const double spread = prm.lightSpreadDeg * kPi / 180.0;
    // Direction towards the light; image y grows downwards.
    const V3 toLight = Norm3({-std::cos(az) * std::cos(el), -std::sin(az) * std::cos(el), std::sin(el)});
    const V3 toFill = Norm3({0.8, 0.3, 0.6});
    const V3 toDiffuser = Norm3({-0.2, -0.25, 1.0}); // large overhead diffuser
    float zmax = *std::max_element(cv.z.begin(), cv.z.end());

    std::vector<float> lit(static_cast<size_t>(width) * height * 3);

    // Soft shadow: highest horizon towards the light compared with the light's elevation.
    std::vector<float> visMap(static_cast<size_t>(width) * height);
    ForRows(height, [&](int y) {
        const double dx = -std::cos(az), dy = -std::sin(az);
        for (int x = 0; x < width; ++x) {
            size_t i = static_cast<size_t>(y) * width + x;
            float z0 = cv.z[i];
            double maxSlope = -1e9;
            double reach = (zmax - z0) / std::tan(std::max(0.1, el - spread)) * cv.pxPerMm;
            for (double t = 1; t <= reach; t += (t < 24 ? 1 : t < 96 ? 2 : 3)) {
                double s =
                    (zAt(static_cast<int>(std::lround(x + dx * t)), static_cast<int>(std::lround(y + dy * t))) - z0) /
                    (t * mmPerPx);
                maxSlope = std::max(maxSlope, s);
            }
            double horizon = std::atan(maxSlope);
            visMap[i] = static_cast<float>(std::clamp((el + spread - horizon) / (2 * spread), 0.0, 1.0));
        }
    });
    // A light blur hides the stepping of the scan behind thin parts such as header pins.
    {
        std::vector<float> tmp(visMap.size());
        const int r = 2;
        for (int pass = 0; pass < 2; ++pass) {
            const bool horizontal = pass == 0;
            const std::vector<float>& src = horizontal ? visMap : tmp;
            std::vector<float>& dst = horizontal ? tmp : visMap;
            ForRows(height, [&](int y) {
                for (int x = 0; x < width; ++x) {
                    float sum = 0;
                    for (int k = -r; k <= r; ++k) {
                        int xx = horizontal ? std::clamp(x + k, 0, width - 1) : x;
                        int yy = horizontal ? y : std::clamp(y + k, 0, height - 1);
                        sum += src[static_cast<size_t>(yy) * width + xx];
                    }
                    dst[static_cast<size_t>(y) * width + x] = sum / (2 * r + 1);
                }
            });
        }
    }

    // Sample offsets (in sub-pixels) for the occlusion horizon scan.
    const std::array<double, 12> aoSteps = {1, 2, 4, 7, 11, 16, 22, 30, 42, 60, 85, 120};
    const std::array<double, 12> aoWeight = {1, 1, 1, 1, 1, 1, 0.9, 0.8, 0.6, 0.45, 0.3, 0.2};
    constexpr int kDirs = 8;

    ForRows(height, [&](int y) {
        for (int x = 0; x < width; ++x) {
            size_t i = static_cast<size_t>(y) * width + x;
            float z0 = cv.z[i];

            // Normal from a slightly smoothed gradient.
            double gx = 0, gy = 0;
            for (int k = -1; k <= 1; ++k) {
                double w = k == 0 ? 2 : 1;
                gx += w * (zAt(x + 1, y + k) - zAt(x - 1, y + k));
                gy += w * (zAt(x + k, y + 1) - zAt(x + k, y - 1));
            }
            gx /= 8 * mmPerPx;
            gy /= 8 * mmPerPx;
            V3 normal = Norm3({-gx, -gy, 1});

            double vis = visMap[i];

            // Ambient occlusion from horizons in eight directions.
            double occ = 0, occW = 0;
            for (int d = 0; d < kDirs; ++d) {
                double a = (d + 0.5) * 2 * kPi / kDirs;
                double ux = std::cos(a), uy = std::sin(a);
                double best = 0;
                for (size_t k = 0; k < aoSteps.size(); ++k) {
                    double t = aoSteps[k];
                    double h =
                        zAt(static_cast<int>(std::lround(x + ux * t)), static_cast<int>(std::lround(y + uy * t))) - z0;
                    if (h > 0)
                        best = std::max(best, aoWeight[k] * h / std::sqrt(h * h + (t * mmPerPx) * (t * mmPerPx)));
                }
                occ += best;
                occW += 1;
            }
            double ao = 1.0 - prm.aoStrength * occ / occW;

            // Light falls off away from the softbox.
            double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            double keyI = prm.keyIntensity * (1.1 - 0.22 * (0.6 * u + 0.4 * v));

            double diffuse = keyI * std::max(0.0, Dot3(normal, toLight)) * vis +
                             prm.ambient * ao * (0.55 + 0.45 * normal.z) +
                             prm.fill * std::max(0.0, Dot3(normal, toFill)) * (0.5 + 0.5 * ao);

            // The camera is a normal lens above the middle, so the view direction drifts
            // across the frame; that is what makes a flat glossy board show a sheen.
            V3 view = Norm3({(0.5 - u) * 0.5, (0.5 - v) * 0.35, 1.0});
            double nv = Dot3(normal, view);
            V3 reflected = {2 * nv * normal.x - view.x, 2 * nv * normal.y - view.y, 2 * nv * normal.z - view.z};
            double gl = cv.gloss[i];
            double k = 3.0 + 700.0 * gl * gl;
            double lobe = std::exp((Dot3(reflected, toLight) - 1.0) * k) * vis;
            // Normalise the lobe a little so sharp highlights are brighter than broad ones.
            lobe *= 0.6 + 1.8 * gl;
            double kd = 4.0 + 60.0 * gl;
            double diffuser = prm.diffuser * std::exp((Dot3(reflected, toDiffuser) - 1.0) * kd) * (0.4 + 0.6 * gl);
            // Metals see the bright studio around the camera; glossy plastics mostly the dark lens above.
            double sky = (cv.metal[i] ? prm.skyMetal : prm.sky) * (0.35 + 0.65 * std::max(0.0, reflected.z)) * ao;
            double env = sky + prm.boxReflect * keyI / prm.keyIntensity * lobe + diffuser * (0.3 + 0.7 * ao);

            RGB alb{cv.red[i], cv.green[i], cv.blue[i]};
            double sp = cv.shine[i];
            double cr, cg, cb;
            if (cv.metal[i]) {
                double rough = 0.12 * (1 - gl);
                cr = alb.r * (sp * env + rough * diffuse);
                cg = alb.g * (sp * env + rough * diffuse);
                cb = alb.b * (sp * env + rough * diffuse);
            } else {
                double fres = sp + (1 - sp) * std::pow(1 - std::max(0.0, nv), 5) * 0.5;
                cr = alb.r * diffuse + fres * env;
                cg = alb.g * diffuse + fres * env;
                cb = alb.b * diffuse + fres * env;
            }
            lit[i * 3] = static_cast<float>(cr);
            lit[i * 3 + 1] = static_cast<float>(cg);
            lit[i * 3 + 2] = static_cast<float>(cb);
        }
    });

    // Downsample, then finish like a camera would.
    const int ow = width / factor, oh = height / factor;
    std::vector<uint8_t> out(static_cast<size_t>(ow) * oh * 3);
    auto encode = [](double c) {
        c = std::max(0.0, c);
        // Gentle shoulder so highlights roll off instead of clipping hard.
        if (c > 0.75)
            c = 0.75 + 0.25 * (1 - std::exp(-(c - 0.75) / 0.25));
        return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    };
    const double norm = 1.0 / (factor * factor);
    std::vector<float> small(static_cast<size_t>(ow) * oh * 3);
    ForRows(oh, [&](int oy) {
        for (int ox = 0; ox < ow; ++ox) {
            double acc[3] = {0, 0, 0};
            for (int sy = 0; sy < factor; ++sy)
                for (int sx = 0; sx < factor; ++sx) {
                    size_t i = (static_cast<size_t>(oy * factor + sy) * width + ox * factor + sx) * 3;
                    for (int c = 0; c < 3; ++c)
                        acc[c] += lit[i + c];
                }
            for (int c = 0; c < 3; ++c)
                small[(static_cast<size_t>(oy) * ow + ox) * 3 + c] = static_cast<float>(acc[c] * norm * prm.exposure);
        }
    });
    // Lens glow around highlights: blurred excess over a threshold.
    std::vector<float> glow(small.size(), 0.0f);
    for (size_t i = 0; i < small.size(); ++i)
        glow[i] = std::max(0.0f, small[i] - 1.0f);
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<float> tmp(glow.size(), 0.0f);
        const int r = 3;
        for (int y = 0; y < oh; ++y)
            for (int x = 0; x < ow; ++x)
                for (int c = 0; c < 3; ++c) {
                    float sum = 0;
                    for (int k = -r; k <= r; ++k)
                        sum += glow[(static_cast<size_t>(y) * ow + std::clamp(x + k, 0, ow - 1)) * 3 + c];
                    tmp[(static_cast<size_t>(y) * ow + x) * 3 + c] = sum / (2 * r + 1);
                }
        for (int y = 0; y < oh; ++y)
            for (int x = 0; x < ow; ++x)
                for (int c = 0; c < 3; ++c) {
                    float sum = 0;
                    for (int k = -r; k <= r; ++k)
                        sum += tmp[(static_cast<size_t>(std::clamp(y + k, 0, oh - 1)) * ow + x) * 3 + c];
                    glow[(static_cast<size_t>(y) * ow + x) * 3 + c] = sum / (2 * r + 1);
                }
    }
    ForRows(oh, [&](int oy) {
        for (int ox = 0; ox < ow; ++ox) {
            double acc[3];
            for (int c = 0; c < 3; ++c) {
                size_t i = (static_cast<size_t>(oy) * ow + ox) * 3 + c;
                acc[c] = small[i] + prm.bloom * glow[i];
            }
            double u = (ox + 0.5) / ow - 0.5, v = (oy + 0.5) / oh - 0.5;
            double vign = 1.0 - prm.vignette * (u * u + v * v) * 2.0;
            double grain = (HashNoise(ox, oy, 77) + HashNoise(ox, oy, 78) - 1.0) * prm.grain;
            for (int c = 0; c < 3; ++c) {
                double chroma = (HashNoise(ox / 2, oy / 2, 90 + c) - 0.5) * prm.grain * 0.6;
                double s = encode(acc[c] * vign) + grain + chroma;
                out[(static_cast<size_t>(oy) * ow + ox) * 3 + c] =
                    static_cast<uint8_t>(std::clamp(std::lround(s * 255.0), 0L, 255L));
            }
        }
    });
    return out;
}

} // namespace cardphoto
