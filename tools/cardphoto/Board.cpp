// The card itself: backdrop, board, copper, silkscreen, parts, bracket and the
// 78-pin connector. Board millimetres: x from the bracket side, y from the top edge.
#include "tools/cardphoto/Render.h"
#include "tools/cardphoto/Scene.h"

namespace cardphoto {

namespace {

// The connector's long axis, chosen so it sits in the settings program's highlight.
const double kConnY = (192.0 - kBoardTopPx) / kPxPerMm;
constexpr double kConnFaceX = -10.2; // centre of the flange on the bracket
constexpr double kPinPitch = 2.41;
constexpr double kTailX0 = 8.6; // first row of solder tails behind the body

// Pins per row of the high-density shell, wide side first.
constexpr int kRowPins[4] = {20, 19, 20, 19};

double RowPinY(int row, int k) { return kConnY + (k - (kRowPins[row] - 1) / 2.0) * kPinPitch; }

// --- backdrop and board ----------------------------------------------------

std::vector<Vec2> BoardOutline()
{
    return {{0, 0},
            {kBoardW - 2.5, 0},
            {kBoardW, 2.5},
            {kBoardW, kBoardH},
            {kTabR, kBoardH},
            {kTabR, kTabBottom - 0.7},
            {kTabR - 0.7, kTabBottom},
            {kTabL + 0.7, kTabBottom},
            {kTabL, kTabBottom - 0.7},
            {kTabL, kBoardH},
            {0, kBoardH}};
}

double BoardSdf(Vec2 p, const std::vector<Vec2>& outline)
{
    double d = SdPolygon(p, outline);
    // Key notch between the two finger groups.
    Vec2 nc{(kNotchL + kNotchR) / 2, 103.2};
    double notch = SdBox(p, nc, {(kNotchR - kNotchL) / 2, 4.0}, 0.9);
    return std::max(d, -notch);
}

void DrawBackdrop(Canvas& cv)
{
    Material paper{FromSrgb(182, 182, 178), 0.03f, 0.05f, false};
    for (int y = 0; y < cv.height; ++y)
        for (int x = 0; x < cv.width; ++x) {
            size_t i = static_cast<size_t>(y) * cv.width + x;
            Vec2 p = cv.ToMm(x, y);
            Material m = paper;
            float n = Fbm(p.x * 0.05, p.y * 0.05, 3, 41) * 0.06f + Fbm(p.x * 3, p.y * 3, 2, 42) * 0.03f;
            m.albedo = Scaled(paper.albedo, 0.96f + n);
            cv.Set(i, m);
            cv.z[i] = static_cast<float>(kTableZ);
        }
}

void DrawBoard(Canvas& cv)
{
    auto outline = BoardOutline();
    Material edge{FromSrgb(150, 156, 104), 0.04f, 0.2f, false};
    cv.Paint(
        Grown(BoundsOf(outline), 0.5), [&](Vec2 p) { return BoardSdf(p, outline); },
        [&](size_t i, Vec2 p, double depth) {
            float v = Fbm(p.x * 0.4, p.y * 0.4, 3, 7) * 0.7f + ValueNoise(p.x * 12, p.y * 12, 8) * 0.3f;
            cv.Set(i, depth < 0.08 ? edge : mat::Mask(false, v));
            cv.z[i] = static_cast<float>(kTableZ + (0 - kTableZ) * RoundEdge(depth, 0.12));
        });
}

// Bare laminate and gold around the edge fingers.
void DrawFingers(Canvas& cv)
{
    auto outline = BoardOutline();
    Material laminate{FromSrgb(112, 126, 74), 0.05f, 0.35f, false};
    cv.Paint(
        {kTabL, kBoardH + 0.4, kTabR, kTabBottom},
        [&](Vec2 p) { return std::max(BoardSdf(p, outline) + 0.05, kBoardH + 0.5 - p.y); },
        [&](size_t i, Vec2 p, double) {
            Material m = laminate;
            m.albedo = Scaled(laminate.albedo, 0.92f + 0.12f * Fbm(p.x * 3, p.y * 3, 2, 17));
            cv.Set(i, m);
        });
    Material gold = mat::Gold();
    auto finger = [&](double x, bool shortPin) {
        double top = kBoardH + 1.0, bottom = shortPin ? kTabBottom - 1.3 : kTabBottom - 0.35;
        Vec2 c{x, (top + bottom) / 2};
        Vec2 half{0.33, (bottom - top) / 2};
        cv.Paint(
            Around(c, half.x, half.y), [&](Vec2 p) { return SdBox(p, c, half, 0.12); },
            [&](size_t i, Vec2 p, double depth) {
                Material m = gold;
                m.albedo = Scaled(gold.albedo, 0.94f + 0.06f * ValueNoise(p.x * 20, p.y * 3, 19));
                cv.Set(i, m);
                cv.z[i] = static_cast<float>(0.03 * RoundEdge(depth, 0.06));
                cv.copper[i] = 1;
            });
    };
    for (int k = 0; k < 11; ++k)
        finger(kTabL + 0.65 + k, k == 0);
    for (int k = 0; k < 7; ++k)
        finger(kNotchR + 0.55 + k, k == 4);
}

// --- copper ----------------------------------------------------------------

void DrawTraces(Scene& s)
{
    Canvas& cv = s.cv;
    for (const auto& t : s.traces) {
        double r = t.width / 2;
        for (size_t k = 0; k + 1 < t.pts.size(); ++k) {
            Vec2 a = t.pts[k], b = t.pts[k + 1];
            cv.Paint(
                Grown(BoundsOf({a, b}), r), [&](Vec2 p) { return SdSegment(p, a, b, r); },
                [&](size_t i, Vec2 p, double depth) {
                    float v = Fbm(p.x * 0.4, p.y * 0.4, 3, 7) * 0.7f + ValueNoise(p.x * 12, p.y * 12, 8) * 0.3f;
                    cv.Set(i, mat::Mask(true, v));
                    cv.z[i] = std::max(cv.z[i], static_cast<float>(kCopperZ * SoftEdge(depth, 0.06)));
                    cv.copper[i] = 1;
                });
        }
    }
}

void DrawVia(Canvas& cv, Vec2 c, bool open)
{
    cv.Paint(
        Around(c, 0.36, 0.36), [&](Vec2 p) { return SdCircle(p, c, 0.35); },
        [&](size_t i, Vec2 p, double depth) {
            double r = Length(p - c);
            if (open) {
                cv.Set(i, r < 0.17 ? Material{FromSrgb(40, 40, 36), 0.1f, 0.3f, false} : mat::Tin());
                cv.z[i] = r < 0.17 ? -0.2f : static_cast<float>(0.05 * RoundEdge(depth, 0.06));
            } else {
                float v = ValueNoise(p.x * 12, p.y * 12, 8);
                Material m = mat::Mask(true, v);
                if (r < 0.17)
                    m.albedo = Scaled(m.albedo, 0.55f);
                cv.Set(i, m);
                // Tented: a bump with a dimple where the mask sags into the hole.
                cv.z[i] = static_cast<float>(0.05 * SoftEdge(depth, 0.12) - (r < 0.18 ? 0.05 * (1 - r / 0.18) : 0));
            }
            cv.copper[i] = 1;
        });
}

void DrawPads(Scene& s)
{
    Canvas& cv = s.cv;
    for (const auto& pd : s.pads) {
        Material m = pd.gold ? mat::Gold() : mat::Tin();
        m.gloss = 0.45f;
        auto sdf = [&](Vec2 p) {
            return pd.round ? SdCircle(p, pd.c, pd.half.x)
                            : SdBox(p, pd.c, pd.half, std::min(pd.half.x, pd.half.y) * 0.2);
        };
        cv.Paint(Around(pd.c, pd.half.x, pd.half.y), sdf, [&](size_t i, Vec2 p, double depth) {
            Material mm = m;
            mm.albedo = Scaled(m.albedo, 0.9f + 0.1f * ValueNoise(p.x * 25, p.y * 25, 23));
            cv.Set(i, mm);
            cv.z[i] = static_cast<float>(0.05 * SoftEdge(depth, 0.08));
            if (!pd.ground)
                cv.copper[i] = 1;
        });
    }
    for (Vec2 v : s.vias)
        DrawVia(cv, v, false);
    for (Vec2 v : s.openVias)
        DrawVia(cv, v, true);
}

// Ground pour under the mask, kept clear of other copper, with stitching vias.
void DrawPour(Scene& s, const std::vector<Box>& zones)
{
    Canvas& cv = s.cv;
    const double clearance = 0.32;
    int rpx = static_cast<int>(std::ceil(clearance * cv.pxPerMm));
    std::vector<std::pair<int, int>> offsets;
    for (int dy = -rpx; dy <= rpx; ++dy)
        for (int dx = -rpx; dx <= rpx; ++dx)
            if (dx * dx + dy * dy <= rpx * rpx)
                offsets.push_back({dx, dy});
    auto outline = BoardOutline();
    std::vector<uint8_t> poured(cv.copper.size(), 0);
    for (const Box& zb : zones) {
        cv.Paint(
            zb,
            [&](Vec2 p) {
                return std::max(SdBox(p, {(zb.x0 + zb.x1) / 2, (zb.y0 + zb.y1) / 2},
                                      {(zb.x1 - zb.x0) / 2, (zb.y1 - zb.y0) / 2}, 0.5),
                                BoardSdf(p, outline) + 0.5);
            },
            [&](size_t i, Vec2 p, double) {
                if (std::abs(cv.z[i]) > 1e-4f || poured[i])
                    return;
                int x = static_cast<int>(i % cv.width), y = static_cast<int>(i / cv.width);
                for (auto [dx, dy] : offsets) {
                    int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= cv.width || yy >= cv.height)
                        continue;
                    if (cv.copper[static_cast<size_t>(yy) * cv.width + xx])
                        return;
                }
                float v = Fbm(p.x * 0.4, p.y * 0.4, 3, 7) * 0.7f + ValueNoise(p.x * 12, p.y * 12, 8) * 0.3f;
                cv.Set(i, mat::Mask(true, v));
                poured[i] = 1;
            });
    }
    for (size_t i = 0; i < poured.size(); ++i)
        if (poured[i])
            cv.z[i] = static_cast<float>(kCopperZ);
    // Stitching vias wherever the pour has room for one.
    auto pouredAt = [&](Vec2 p) {
        int x = static_cast<int>(p.x * cv.pxPerMm + cv.origin.x), y = static_cast<int>(p.y * cv.pxPerMm + cv.origin.y);
        if (x < 0 || y < 0 || x >= cv.width || y >= cv.height)
            return false;
        return poured[static_cast<size_t>(y) * cv.width + x] != 0;
    };
    for (const Box& zb : zones)
        for (double y = zb.y0 + 1.5; y < zb.y1 - 1; y += 3.2)
            for (double x = zb.x0 + 1.5; x < zb.x1 - 1; x += 3.2) {
                Vec2 c{x, y};
                bool room = true;
                for (int a = 0; a < 8 && room; ++a) {
                    double ang = a * 3.14159265 / 4;
                    room = pouredAt(c + Vec2{std::cos(ang), std::sin(ang)} * 0.75) && pouredAt(c);
                }
                if (room)
                    DrawVia(cv, c, false);
            }
}

// --- the connector -----------------------------------------------------------

// Rear of the right-angle connector as seen from above, with its solder tails.
void ConnectorBody(Scene& s)
{
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < kRowPins[row]; ++k) {
            Vec2 c{kTailX0 + row * 1.0, RowPinY(row, k)};
            s.pads.push_back({c, {0.5, 0.5}, true, false, false});
            s.router.BlockDisc(c, 0.5 + 0.25);
        }
    s.Keepout({0, kConnY - 34, 8.9, kConnY + 34});
    Canvas& cv = s.cv;
    s.bodies.push_back([&cv] {
        // Boardlock brackets with their rivets.
        for (double yc : {kConnY - 31.75, kConnY + 31.75}) {
            Vec2 c{4.9, yc};
            DrawBody(cv, c, {3.9, 2.6}, 7.8, mat::Nickel(), 0.3, 0.3);
            Material rivet = mat::Nickel();
            rivet.gloss = 0.7f;
            cv.Paint(
                Around(c, 1.7, 1.7), [&](Vec2 p) { return SdCircle(p, c, 1.6); },
                [&](size_t i, Vec2 p, double depth) {
                    cv.Set(i, rivet);
                    double r = Length(p - c);
                    cv.z[i] =
                        static_cast<float>(7.8 + 0.5 * RoundEdge(depth, 0.5) - (r < 0.8 ? 0.9 * (1 - r / 0.8) : 0));
                });
        }
        // Insulator body.
        Material body = mat::BlackPlastic();
        body.albedo = FromSrgb(44, 44, 48);
        body.gloss = 0.2f;
        Vec2 bc{4.35, kConnY};
        Vec2 bh{3.45, 28.5};
        cv.Paint(
            Around(bc, bh.x, bh.y), [&](Vec2 p) { return SdBox(p, bc, bh, 0.4); },
            [&](size_t i, Vec2 p, double depth) {
                Material m = body;
                m.albedo = Scaled(body.albedo, 0.88f + 0.2f * Fbm(p.x * 5, p.y * 5, 3, 51));
                cv.Set(i, m);
                double zz = 10.8 * RoundEdge(depth, 0.6);
                // Moulded ribs and a recess along the top.
                if (std::abs(p.x - 4.8) < 1.3 && std::abs(p.y - kConnY) < 25)
                    zz -= 0.35;
                if (std::fmod(std::abs(p.y - kConnY) + 100, 7.23) < 0.5 && std::abs(p.x - 4.8) < 1.3)
                    zz += 0.2;
                cv.z[i] = static_cast<float>(zz);
            });
        DrawMarking(cv, "78", {2.2, kConnY - 24}, 1.1, FromSrgb(70, 70, 74), 90);
        // Shell flange edge against the bracket.
        Vec2 fc{0.45, kConnY};
        DrawBody(cv, fc, {0.45, 33.45}, 12.6, mat::Nickel(), 0.1, 0.25);
        // Solder tails: the highest row reaches furthest back.
        Material tail = mat::Tin();
        tail.gloss = 0.55f;
        for (int row = 0; row < 4; ++row) {
            double x1 = kTailX0 + row * 1.0;
            double zr = 2.6 + 2.4 * row;
            for (int k = 0; k < kRowPins[row]; ++k) {
                double y = RowPinY(row, k);
                DrawSolder(cv, {x1, y}, {0.5, 0.5}, 0.3, {0, 0});
                Vec2 a{7.6, y}, b{x1, y};
                cv.Paint(
                    Grown(BoundsOf({a, b}), 0.3), [&](Vec2 p) { return SdSegment(p, a, b, 0.28); },
                    [&](size_t i, Vec2, double depth) {
                        cv.Set(i, tail);
                        cv.z[i] = static_cast<float>(zr + 0.28 * RoundEdge(depth, 0.28));
                    });
            }
        }
    });
}

// The connector face and bracket, drawn as seen from outside the PC.
void DrawBracket(Canvas& cv)
{
    const double bz = 0.8; // face of the bracket above the board surface
    std::vector<Vec2> outline = {{-19.4, -10.2}, {1.6, -10.2},   {1.6, -6.8},    {-1.0, -6.8},
                                 {-1.0, 100.5},  {-4.6, 100.5},  {-4.6, 109.0},  {-6.6, 111.0},
                                 {-11.2, 111.0}, {-13.2, 109.0}, {-13.2, 100.5}, {-19.4, 100.5}};
    Material steel = mat::Nickel();
    steel.albedo = FromSrgb(176, 180, 186);
    steel.shine = 0.8f;
    steel.gloss = 0.42f;
    cv.Paint(
        Grown(BoundsOf(outline), 0.3),
        [&](Vec2 p) {
            double d = SdPolygon(p, outline);
            double slot = SdBox(p, {-7.0, -10.6}, {1.1, 2.6}, 1.1);
            return std::max(d, -slot);
        },
        [&](size_t i, Vec2 p, double depth) {
            Material m = steel;
            // Rolled grain along the strip plus fine zinc crystals.
            float grain = ValueNoise(p.x * 6, p.y * 0.15, 61) * 0.6f + ValueNoise(p.x * 40, p.y * 1.5, 62) * 0.4f;
            float spangle = Fbm(p.x * 1.2, p.y * 1.2, 3, 63);
            m.albedo = Scaled(steel.albedo, 0.86f + 0.12f * grain + 0.08f * spangle);
            double zz = bz * RoundEdge(depth, 0.35);
            // Bend line between the face and the screw tab.
            double fold = std::abs(p.y + 6.9);
            if (fold < 0.5 && p.x < -0.9) {
                zz -= 0.25 * (1 - fold / 0.5);
                m.albedo = Scaled(m.albedo, 0.8f + 0.4f * static_cast<float>(fold));
            }
            if (p.y < -6.9)
                m.albedo = Scaled(m.albedo, 1.06f);
            cv.Set(i, m);
            cv.z[i] = static_cast<float>(kTableZ + (zz - kTableZ) * std::min(1.0, depth / 0.05));
        });

    // Flange with a pressed rim around the D.
    const Vec2 fc{kConnFaceX, kConnY};
    Material flange = mat::Nickel();
    flange.gloss = 0.55f;
    auto dShape = [&](double grow) {
        double hx = 4.7 + grow, hl = 27.2 + grow, hs = 27.2 - 9.4 * std::tan(10 * 3.14159265 / 180) + grow;
        return std::vector<Vec2>{fc + Vec2{-hx, -hl}, fc + Vec2{hx, -hs}, fc + Vec2{hx, hs}, fc + Vec2{-hx, hl}};
    };
    auto roundedD = [&](Vec2 p, double grow) { return SdPolygon(p, dShape(grow - 1.3)) - 1.3; };
    cv.Paint(
        Around(fc, 6.4, 33.6),
        [&](Vec2 p) {
            return SdBox(p, fc, {6.3, 33.45}, 0.9);
        },
        [&](size_t i, Vec2 p, double depth) {
            Material m = flange;
            m.albedo = Scaled(flange.albedo, 0.92f + 0.08f * ValueNoise(p.x * 30, p.y * 1, 64));
            double zz = bz + 0.5 * RoundEdge(depth, 0.3);
            double rim = roundedD(p, 1.4);
            if (rim < 0)
                zz += 0.3 * SoftEdge(-rim, 0.5);
            cv.Set(i, m);
            cv.z[i] = static_cast<float>(zz);
        });

    // D shell, insulator and the contact rows.
    Material shell = mat::Nickel();
    shell.gloss = 0.6f;
    Material insul = mat::BlackPlastic();
    insul.albedo = FromSrgb(30, 30, 34);
    insul.gloss = 0.4f;
    cv.Paint(
        Around(fc, 6, 29), [&](Vec2 p) { return roundedD(p, 0); },
        [&](size_t i, Vec2 p, double depth) {
            if (depth < 0.55) {
                cv.Set(i, shell);
                cv.z[i] = static_cast<float>(bz + 0.8 + 3.6 * RoundEdge(std::min(depth, 0.55 - depth) + 0.02, 0.2));
            } else {
                Material m = insul;
                m.albedo = Scaled(insul.albedo, 0.9f + 0.2f * Fbm(p.x * 8, p.y * 8, 2, 65));
                cv.Set(i, m);
                cv.z[i] = static_cast<float>(bz + 3.2);
            }
        });
    const double rowX[4] = {-2.97, -0.99, 0.99, 2.97};
    Material contact = mat::Gold();
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < kRowPins[row]; ++k) {
            Vec2 c{kConnFaceX + rowX[row], RowPinY(row, k)};
            cv.Paint(
                Around(c, 0.6, 0.6), [&](Vec2 p) { return SdCircle(p, c, 0.55); },
                [&](size_t i, Vec2 p, double depth) {
                    double r = Length(p - c);
                    if (r < 0.38) {
                        cv.Set(i, r > 0.2 ? contact : Material{FromSrgb(10, 10, 10), 0.02f, 0.1f, false});
                        cv.z[i] = static_cast<float>(bz + (r > 0.2 ? 2.6 : 2.0));
                    } else {
                        // Countersink into the insulator.
                        cv.z[i] = static_cast<float>(bz + 3.2 - 0.5 * (1 - SoftEdge(depth, 0.17)));
                    }
                });
        }

    // Hex jack screws.
    for (double dy : {-31.75, 31.75}) {
        Vec2 c = fc + Vec2{0, dy};
        std::vector<Vec2> hex;
        for (int k = 0; k < 6; ++k) {
            double a = k * 3.14159265 / 3;
            hex.push_back(c + Vec2{std::cos(a), std::sin(a)} * 2.77);
        }
        Material m = mat::Nickel();
        m.gloss = 0.65f;
        cv.Paint(
            BoundsOf(hex), [&](Vec2 p) { return SdPolygon(p, hex); },
            [&](size_t i, Vec2 p, double depth) {
                double r = Length(p - c);
                Material mm = m;
                double zz = bz + 0.5 + 5.5 * RoundEdge(depth, 0.35);
                if (r < 1.3) {
                    mm.albedo = FromSrgb(60, 60, 62);
                    mm.gloss = 0.4f;
                    zz = bz + 3.0 + 0.15 * std::sin(r * 30);
                }
                cv.Set(i, mm);
                cv.z[i] = static_cast<float>(zz);
            });
    }
}

} // namespace

void BuildScene(Canvas& cv)
{
    Scene s(cv);
    auto grey = FromSrgb(150, 150, 146);

    // ---- placement ----------------------------------------------------------
    ConnectorBody(s);

    // Input optocouplers: two rows of twelve, LED side down. Pins: 0 anode,
    // 1 cathode (bottom), 2 emitter, 3 collector (top).
    const double optoX0 = 31.0, optoPitch = 6.6, rowA = 15.0, rowB = 35.2;
    std::vector<std::vector<Vec2>> inOpto;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 12; ++i) {
            Vec2 c{optoX0 + i * optoPitch, row == 0 ? rowA : rowB};
            inOpto.push_back(SmallOutline(s, c, 2, 2.54, {2.3, 3.25}, 1.7, true, mat::WhitePlastic(), 3.5, "K817\nC24",
                                          FromSrgb(90, 90, 90)));
            s.SilkTextCentered("PC" + std::to_string(row * 12 + i + 1), c + Vec2{3.3, 0}, 0.9, 90);
        }
    // Connector tails of the two outer rows sorted top to bottom.
    std::vector<Vec2> tails;
    for (int k = 0; k < 20; ++k) {
        tails.push_back({kTailX0 + 2.0, RowPinY(2, k)});
        if (k < 19)
            tails.push_back({kTailX0 + 3.0, RowPinY(3, k)});
    }
    // Input series resistors in a column level with the tails they connect to.
    std::vector<TwoPins> inRes;
    for (int k = 0; k < 24; ++k)
        inRes.push_back(Resistor(s, {16.4, tails[k].y}, Chip::C0603, false));

    // Output stage: quad optocouplers (LEDs on top), dual FETs, gate resistors, clamp diodes.
    std::vector<std::vector<Vec2>> outOpto;
    for (int j = 0; j < 6; ++j) {
        Vec2 c{optoX0 + 3.3 + j * 2 * optoPitch, 52.2};
        outOpto.push_back(
            SmallOutline(s, c, 8, 1.27, {5.15, 2.25}, 1.6, true, mat::Epoxy(), 2.1, "K291-4\n2238", grey));
        s.SilkTextCentered("PC" + std::to_string(25 + j), c + Vec2{0, 3.55}, 0.8);
    }
    std::vector<std::vector<Vec2>> fets;
    std::vector<TwoPins> gateRes, clamp;
    for (int i = 0; i < 12; ++i) {
        Vec2 c{optoX0 + i * optoPitch, 63.0};
        fets.push_back(SmallOutline(s, c, 4, 1.27, {2.45, 1.95}, 1.15, true, mat::Epoxy(), 1.5, "F4N\n10A", grey));
        s.SilkTextCentered("Q" + std::to_string(i + 1), c + Vec2{3.25, 0}, 0.8, 90);
        gateRes.push_back(Resistor(s, {c.x - 1.905, 58.0}, Chip::C0603, true));
        gateRes.push_back(Resistor(s, {c.x + 0.635, 58.0}, Chip::C0603, true));
        clamp.push_back(DiodeSod123(s, {c.x, 69.2}, false));
    }

    // Field supply corner.
    Electrolytic(s, {21.0, 87.0}, 6.3, 5.4, "47");
    TwoPins tvs = DiodeSmb(s, {32.5, 83.5}, true);
    TwoPins tant1 = Tantalum(s, {32.5, 92.2}, true);
    std::vector<TwoPins> fcap;
    for (int k = 0; k < 3; ++k)
        fcap.push_back(Capacitor(s, {25.6 + k * 2.0, 95.0}, Chip::C0805, true));
    Header(s, {15.2, 95.2}, 3, 1, {0}, false);
    s.SilkText("JP2", {12.2, 96.6}, 1.0, 90);

    // PCIe side: bridge, its EEPROM, clock and supply.
    auto bridge = QuadFlat(s, {112.0, 84.0}, 25, 0.5, 7.0, 1.0, "K1B-2208", "TAIWAN 2217");
    s.SilkText("U1", {102.4, 74.6}, 1.1);
    auto eeprom = SmallOutline(s, {95.5, 85.0}, 4, 1.27, {1.95, 2.45}, 1.15, false, mat::Epoxy(), 1.5, "93C46", grey);
    s.SilkText("U3", {93.0, 80.0}, 0.9);
    Crystal(s, {98.5, 77.2}, "25.000");
    Electrolytic(s, {84.0, 86.0}, 6.3, 5.8, "100");
    auto reg1 = Sot223(s, {127.5, 92.4});
    auto reg2 = Sot223(s, {137.5, 92.4});
    TwoPins tant2 = Tantalum(s, {127.5, 85.4}, false);
    TwoPins tant3 = Tantalum(s, {137.5, 85.4}, false);
    for (Vec2 c : {Vec2{103.8, 75.4}, Vec2{120.2, 75.4}, Vec2{103.8, 92.6}, Vec2{120.2, 92.6}})
        Capacitor(s, c, Chip::C0402, false);

    // Logic: the I/O controller, configuration memory, oscillator.
    auto fpga = QuadFlat(s, {133.0, 31.0}, 36, 0.5, 10.0, 1.0, "KRT-FX24", "2236 C8 A1");
    s.SilkText("U2", {121.0, 17.0}, 1.1);
    auto flash = SmallOutline(s, {153.0, 52.0}, 4, 1.27, {1.95, 2.45}, 1.15, false, mat::Epoxy(), 1.5, "25Q16", grey);
    Crystal(s, {152.0, 14.5}, "50.000");
    for (Vec2 c : {Vec2{121.4, 19.0}, Vec2{144.6, 19.0}, Vec2{121.4, 43.0}, Vec2{144.6, 43.0}})
        Capacitor(s, c, Chip::C0402, false);

    // Status LEDs at the top corner.
    TwoPins led1 = Led(s, {149.0, 6.5}, FromSrgb(150, 230, 160), false);
    TwoPins led2 = Led(s, {154.5, 6.5}, FromSrgb(240, 160, 140), false);
    TwoPins ledR1 = Resistor(s, {149.0, 9.4}, Chip::C0603, false);
    TwoPins ledR2 = Resistor(s, {154.5, 9.4}, Chip::C0603, false);
    s.SilkTextCentered("RUN", {149.0, 3.6}, 0.9);
    s.SilkTextCentered("PWR", {154.5, 3.6}, 0.9);

    // Board ID switch and jumpers.
    RotarySwitch(s, {150.5, 82.0}, 3);
    s.SilkTextCentered("BOARD ID", {150.5, 91.0}, 1.0);
    s.SilkText("SW1", {143.2, 75.2}, 1.0);
    Header(s, {129.0, 75.2}, 3, 2, {0, 2}, true);
    s.SilkText("JP1", {125.2, 75.2}, 1.0, 90);
    BarcodeLabel(s, {128.0, 60.0, 155.0, 69.5}, 24017731);
    Fiducial(s, {157.0, 95.5});
    Fiducial(s, {157.0, 21.0});
    Fiducial(s, {16.0, 3.0});

    // ---- routing --------------------------------------------------------------
    // The buses are laid out by hand as nested bundles; the router only does
    // the short hook-ups between neighbouring parts.
    const double pitch = 0.6; // bundle spacing, centre to centre

    // Inputs: connector tails -> series resistors (straight across).
    for (int k = 0; k < 24; ++k)
        s.AddTrace({tails[k], inRes[k].a}, 0.25);
    // Resistors -> LED anodes. Each trace runs right, turns up at 45 degrees
    // onto its own level of the band and climbs into its pin; the nearest
    // optocoupler takes the level closest to the row so nothing crosses.
    auto band = [&](int first, double firstLevel) {
        const int n = 12;
        double lastTurn = 18.2;
        double cLast = lastTurn + tails[first + n - 1].y; // x + y along the diagonal
        for (int k = 0; k < n; ++k) {
            int idx = first + k;
            Vec2 start = inRes[idx].b;
            Vec2 pin = inOpto[idx][0];
            double level = firstLevel + k * pitch;
            double c = cLast - (n - 1 - k) * pitch * std::sqrt(2.0);
            double turn = std::max(start.x + 0.4, c - start.y);
            double diagEnd = turn + (start.y - level);
            s.AddTrace(Chamfered({start, {turn, start.y}, {diagEnd, level}, {pin.x, level}, pin}, 0.5), 0.25);
        }
    };
    band(12, 40.9);
    band(0, 20.9);
    for (int n = 0; n < 24; ++n) {
        const auto& o = inOpto[n];
        s.ViaIfFree(o[1], o[1] + Vec2{1.5, -1.0});
        s.ViaIfFree(o[2], o[2] + Vec2{1.6, 1.4});
    }
    // Row A collectors climb to the top edge and run into the controller's top pins.
    for (int n = 0; n < 12; ++n) {
        Vec2 pin = inOpto[n][3];
        Vec2 dst = fpga[143 - (11 - n) * 2];
        double level = 9.0 - (11 - n) * pitch;
        s.AddTrace(Chamfered({pin, {pin.x, level}, {dst.x, level}, dst}, 0.6), 0.2);
    }
    for (int n = 12; n < 24; ++n)
        s.ViaIfFree(inOpto[n][3], inOpto[n][3] + Vec2{-1.9, 0.4});

    // Outputs: drains -> clamp diodes -> connector, a bundle under the diode row.
    for (int i = 0; i < 12; ++i) {
        Vec2 start = tails[24 + i];
        Vec2 pad = clamp[i].a;
        double level = 70.6 + i * pitch;
        double d0 = 12.9 - tails[24].y; // x - y along the first diagonal
        double d = d0 - i * pitch * std::sqrt(2.0);
        double turn = std::max(start.x + 0.6, d + start.y);
        double diagEnd = turn + (level - start.y);
        s.AddTrace(Chamfered({start, {turn, start.y}, {diagEnd, level}, {pad.x, level}, pad}, 0.5), 0.35);
    }
    for (int i = 0; i < 12; ++i) {
        const auto& f = fets[i]; // 0-3 drains (bottom), 4 source, 5 gate, 6 source, 7 gate (top)
        const auto& o = outOpto[i / 2];
        int base = (i % 2) * 4;
        s.Connect(f[0], clamp[i].a, 0.4, 0.6, 0.6);
        s.Connect(o[base], gateRes[2 * i].a, 0.2, 0.5, 0.5);
        s.Connect(o[base + 2], gateRes[2 * i + 1].a, 0.2, 0.5, 0.5);
        s.Connect(gateRes[2 * i].b, f[7], 0.2, 0.5, 0.6);
        s.Connect(gateRes[2 * i + 1].b, f[5], 0.2, 0.5, 0.6);
        s.ViaIfFree(f[2], f[2] + Vec2{0.0, 1.7});
        s.ViaIfFree(f[4], f[4] + Vec2{1.2, -1.4});
        s.ViaIfFree(f[6], f[6] + Vec2{-0.4, -1.6});
        s.ViaIfFree(clamp[i].b, clamp[i].b + Vec2{1.2, 0.0});
    }
    for (int j = 0; j < 6; ++j)
        for (int k = 8; k < 16; k += 2)
            s.ViaIfFree(outOpto[j][k], outOpto[j][k] + Vec2{0.0, -1.3});
    s.Connect(tails[37], tvs.a, 0.6, 0.55, 1.2);
    s.Connect(tails[38], tant1.a, 0.6, 0.55, 1.0);
    s.Connect(tvs.b, tant1.a, 0.6, 1.2, 1.0);
    for (auto& c : fcap)
        s.ViaIfFree(c.b, c.b + Vec2{0.0, -1.4});

    // Local bus: bridge top edge straight up, 45 degrees across, into the controller's bottom edge.
    for (int k = 0; k < 12; ++k) {
        Vec2 a = bridge[99 - 2 * k];
        Vec2 b = fpga[36 + 2 * k];
        double climb = 70.5;
        s.AddTrace(Chamfered({a, {a.x, climb}, {b.x, climb - (b.x - a.x)}, b}, 0.6), 0.2);
    }
    // Configuration memory to the controller's right edge.
    for (int j = 0; j < 4; ++j) {
        Vec2 a = flash[j];
        Vec2 b = fpga[74 + 2 * j];
        double x = 146.0 + j * pitch;
        s.AddTrace(Chamfered({a, {x, a.y}, {x, b.y}, b}, 0.5), 0.2);
    }
    // EEPROM to the bridge's left edge.
    for (int j = 0; j < 4; ++j) {
        Vec2 a = eeprom[4 + j];
        Vec2 b = bridge[8 + 2 * j];
        s.AddTrace(Chamfered({a, {100.2 + j * 0.0, a.y}, {101.6, b.y}, b}, 0.4), 0.2);
    }
    // Lanes from the edge fingers, through inline coupling capacitors, into the bridge's bottom edge.
    std::vector<double> fingerX;
    for (int k : {1, 3, 5, 8})
        fingerX.push_back(kTabL + 0.65 + k);
    for (int k : {0, 1, 3, 4})
        fingerX.push_back(kNotchR + 0.55 + k);
    for (int j = 0; j < 8; ++j) {
        Vec2 finger{fingerX[j], kBoardH + 1.2};
        Vec2 pin = bridge[25 + 2 + 2 * j];
        double level = 93.2 + j * pitch;
        std::vector<Vec2> path = {finger, {finger.x, level}, {pin.x, level}, pin};
        if (j >= 4) {
            // AC coupling: the capacitor sits in the lane.
            double cx = 70.0 + (j - 4) * 2.4;
            TwoPins cap = Capacitor(s, {cx, level}, Chip::C0402, false);
            s.AddTrace(Chamfered({finger, {finger.x, level}, cap.a}, 0.5), 0.2);
            path = {cap.b, {pin.x, level}, pin};
        }
        s.AddTrace(Chamfered(path, 0.5), j < 4 ? 0.3 : 0.2);
    }
    s.Connect(reg1[3], tant2.b, 0.6, 1.2, 0.8);
    s.Connect(reg2[3], tant3.b, 0.6, 1.2, 0.8);
    s.Connect(ledR1.b, fpga[110], 0.2, 0.5, 0.6);
    s.Connect(ledR2.b, fpga[112], 0.2, 0.5, 0.6);
    s.Connect(led1.b, ledR1.a, 0.2, 0.5, 0.5);
    s.Connect(led2.b, ledR2.a, 0.2, 0.5, 0.5);
    // Fan-out vias around the two big chips.
    for (size_t k = 1; k < fpga.size(); k += 3) {
        int side = static_cast<int>(k / 36);
        Vec2 out = side == 0 ? Vec2{-1.3, 0} : side == 1 ? Vec2{0, 1.3} : side == 2 ? Vec2{1.3, 0} : Vec2{0, -1.3};
        s.ViaIfFree(fpga[k], fpga[k] + out, 0.2);
    }
    for (size_t k = 1; k < bridge.size(); k += 3) {
        int side = static_cast<int>(k / 25);
        Vec2 out = side == 0 ? Vec2{-1.3, 0} : side == 1 ? Vec2{0, 1.3} : side == 2 ? Vec2{1.3, 0} : Vec2{0, -1.3};
        s.ViaIfFree(bridge[k], bridge[k] + out, 0.2);
    }

    // Isolated supply for the field side.
    SmallOutline(s, {55.0, 85.6}, 4, 2.54, {6.3, 4.2}, 1.6, true, mat::Epoxy(), 6.5, "DC/DC\n5V 1W",
                 FromSrgb(196, 196, 190));
    s.SilkText("PS1", {46.4, 79.2}, 1.0);

    // Small passives and test points wherever there is room, as on any real board.
    auto sprinkle = [&](Box area, int count, double step) {
        std::vector<Vec2> spots;
        for (double y = area.y0; y <= area.y1; y += step)
            for (double x = area.x0; x <= area.x1; x += step)
                spots.push_back({x, y});
        for (size_t k = spots.size(); k > 1; --k)
            std::swap(spots[k - 1], spots[static_cast<size_t>(s.rng.Below(static_cast<int>(k)))]);
        int placed = 0;
        for (Vec2 p : spots) {
            if (placed >= count)
                break;
            bool vertical = s.rng.Uniform() < 0.5;
            if (!s.router.IsFree(p, 1.6))
                continue;
            TwoPins tp = s.rng.Uniform() < 0.55
                             ? Capacitor(s, p, s.rng.Uniform() < 0.6 ? Chip::C0402 : Chip::C0603, vertical)
                             : Resistor(s, p, Chip::C0603, vertical);
            Vec2 out = vertical ? Vec2{0, 1.3} : Vec2{1.3, 0};
            s.ViaIfFree(tp.b, tp.b + out, 0.2);
            ++placed;
        }
    };
    sprinkle({112, 8, 158, 56}, 16, 1.4);
    sprinkle({96, 72, 124, 96}, 8, 1.4);
    sprinkle({64, 79, 80, 92}, 6, 1.4);
    sprinkle({140, 56, 158, 75}, 4, 1.4);
    int tpNumber = 1;
    for (Vec2 p : {Vec2{104.0, 60.0}, Vec2{118.0, 58.0}, Vec2{66.5, 91.0}, Vec2{37.0, 76.0}, Vec2{157.0, 60.0}}) {
        if (!s.router.IsFree(p, 1.5))
            continue;
        s.AddPad(p, {0.6, 0.6}, true);
        s.SilkText("TP" + std::to_string(tpNumber++), p + Vec2{0.9, -0.4}, 0.8);
    }

    // ---- silkscreen -------------------------------------------------------------
    s.SilkText("PCIe-KRT-24", {110.0, 2.4}, 3.0);
    s.SilkText("REV.B", {110.0, 6.8}, 1.3);
    s.SilkText("94V-0  2241", {121.0, 6.8}, 1.0);
    s.SilkText("CN1", {12.6, 12.2}, 1.6);
    s.SilkText("1", {12.6, tails[0].y - 0.5}, 0.8);
    s.SilkText("IN 1-12", {25.0, 17.0}, 1.1, 90);
    s.SilkText("IN 13-24", {25.0, 37.0}, 1.1, 90);
    s.SilkText("OUT 1-24", {25.0, 66.0}, 1.1, 90);
    for (int i = 0; i < 12; ++i)
        s.SilkTextCentered(std::to_string(i * 2 + 1), {optoX0 + i * optoPitch, 66.6}, 0.7);
    s.SilkText("ISOLATED I/O", {58.0, 0.9}, 1.0);
    // Isolation barrier between the field side and the PC side.
    s.SilkDashed({{107.9, 1.2}, {107.9, 78.6}, {38.6, 78.6}, {38.6, 97.2}}, 0.8);

    // ---- drawing ----------------------------------------------------------------
    DrawBackdrop(cv);
    DrawBoard(cv);
    DrawTraces(s);
    DrawPads(s);
    DrawPour(s, {{108.0, 0.8, 159.4, 97.4}, {40.0, 79.0, 108.0, 97.4}});
    DrawFingers(cv);
    for (auto& f : s.silk)
        f();
    for (auto& f : s.bodies)
        f();
    DrawBracket(cv);
}

} // namespace cardphoto
