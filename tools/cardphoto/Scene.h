// Scene building blocks shared by the board layout and the part library.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/cardphoto/CardPhoto.h"

namespace cardphoto {

// Board outline (mm). x runs away from the bracket, y from the top edge down to the fingers.
constexpr double kBoardW = 160.0;
constexpr double kBoardH = 98.0;          // main edge, fingers excluded
constexpr double kTabL = 39.8;            // x1 edge-connector tab
constexpr double kNotchL = kTabL + 11.65; // key notch
constexpr double kNotchR = kNotchL + 1.9;
constexpr double kTabR = kNotchR + 7.3;
constexpr double kTabBottom = 106.6;

// Heights (mm above the board surface).
constexpr double kCopperZ = 0.035;
constexpr double kTableZ = -3.5; // the card rests on its solder-side parts and the bracket

namespace mat {
Material Mask(bool overCopper, float variation);
Material Tin();
Material Gold();
Material Epoxy();
Material WhitePlastic();
Material Silk();
Material Nickel();
Material BlackPlastic();
} // namespace mat

// Maze router on a 0.2 mm grid, eight directions, with a penalty for turns
// so the result has long straight runs and 45 degree bends like a hand layout.
class Router {
public:
    static constexpr double kCell = 0.2;
    Router();
    void BlockBox(Box b);
    void BlockDisc(Vec2 c, double r);
    void BlockPath(const std::vector<Vec2>& pts, double r);
    bool IsFree(Vec2 c, double r) const;
    // Empty when no path was found. Cells within freeA / freeB of the ends are usable even if blocked.
    // `allowed`: regions the path may use; empty means anywhere.
    std::vector<Vec2> Route(Vec2 a, Vec2 b, double freeA, double freeB, const std::vector<Box>& allowed,
                            int maxExpand = 400000);

private:
    bool Open(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_ && !blocked_[Idx(x, y)]; }
    size_t Idx(int x, int y) const { return static_cast<size_t>(y) * w_ + x; }
    int w_, h_;
    std::vector<uint8_t> blocked_;
    std::vector<float> cost_;
    std::vector<uint32_t> stamp_;
    std::vector<int32_t> from_;
    uint32_t generation_ = 0;
};

struct Pad {
    Vec2 c;
    Vec2 half;
    bool round = false;
    bool gold = false;
    bool ground = false; // joins the pour instead of keeping clear of it
};

struct Trace {
    std::vector<Vec2> pts;
    double width;
};

// Collects parts first (so the router knows what to avoid), draws later.
class Scene {
public:
    explicit Scene(Canvas& c) : cv(c) {}
    Canvas& cv;
    Router router;
    Rng rng{0x5eed2024};
    std::vector<Pad> pads;
    std::vector<Trace> traces;
    std::vector<Vec2> vias;
    std::vector<Vec2> openVias;
    std::vector<std::function<void()>> silk;
    std::vector<std::function<void()>> bodies;

    void AddPad(Vec2 c, Vec2 half, bool round = false, bool ground = false);
    void Keepout(Box b) { router.BlockBox(Grown(b, 0.15)); }

    // Connects a to b with a routed trace; falls back to short stubs into vias.
    bool Connect(Vec2 a, Vec2 b, double width = 0.25, double padA = 0.5, double padB = 0.5);
    double EscapeRadius(Vec2 p, double fallback) const;
    // A short trace from a pin to a via placed at `to`.
    void StubToVia(Vec2 from, Vec2 to, double width = 0.25);
    // Same, but only if nothing is in the way; tries `to` and then a few nearby spots.
    bool ViaIfFree(Vec2 from, Vec2 to, double width = 0.25);
    void AddTrace(std::vector<Vec2> pts, double width);
    void AddVia(Vec2 c, bool open = false);

    // Silkscreen helpers (deferred).
    void SilkText(std::string text, Vec2 pos, double height, int rotation = 0);
    void SilkTextCentered(std::string text, Vec2 centre, double height, int rotation = 0);
    void SilkLine(Vec2 a, Vec2 b, double width = 0.15);
    void SilkDashed(const std::vector<Vec2>& pts, double dash, double width = 0.15);
};

// Cuts the right-angle corners of a track at 45 degrees, as a layout tool would.
std::vector<Vec2> Chamfered(const std::vector<Vec2>& pts, double cut);

// Drawing primitives used by the part library.
void DrawLead(Canvas& cv, Vec2 root, Vec2 dir, double len, double width, double rootZ, const Material& m);
void DrawSolder(Canvas& cv, Vec2 c, Vec2 half, double height, Vec2 towards);
void DrawBody(Canvas& cv, Vec2 c, Vec2 half, double height, const Material& m, double radius, double bevel,
              double base = 0.0);
void DrawMarking(Canvas& cv, const std::string& text, Vec2 centre, double height, RGB colour, int rotation = 0,
                 double weight = 0.45);
void DrawPinOneDot(Canvas& cv, Vec2 c, double r);

// Part library (Parts.cpp). Positions are part centres; results are pin positions.
struct TwoPins {
    Vec2 a, b;
};
enum class Chip { C0402, C0603, C0805, C1206 };
TwoPins Resistor(Scene& s, Vec2 c, Chip size, bool vertical);
TwoPins Capacitor(Scene& s, Vec2 c, Chip size, bool vertical);
TwoPins DiodeSod123(Scene& s, Vec2 c, bool vertical, bool flip = false);
TwoPins DiodeSmb(Scene& s, Vec2 c, bool vertical);
TwoPins Tantalum(Scene& s, Vec2 c, bool vertical);
TwoPins Led(Scene& s, Vec2 c, RGB lens, bool vertical);
// Dual-row small outline package; pins numbered counter-clockwise from pin 1.
std::vector<Vec2> SmallOutline(Scene& s, Vec2 c, int perSide, double pitch, Vec2 bodyHalf, double leadLen,
                               bool leadsUpDown, const Material& body, double height, const std::string& mark,
                               RGB markColour);
std::vector<Vec2> QuadFlat(Scene& s, Vec2 c, int perSide, double pitch, double bodyHalf, double leadLen,
                           const std::string& mark1, const std::string& mark2);
std::vector<Vec2> Sot223(Scene& s, Vec2 c);
void Crystal(Scene& s, Vec2 c, const std::string& mark);
void Electrolytic(Scene& s, Vec2 c, double diameter, double height, const std::string& mark);
// Pin header (pitch 2.54) with jumper caps over the given pairs of pins (index of the first pin of the pair).
void Header(Scene& s, Vec2 topLeft, int cols, int rows, const std::vector<int>& capsAt, bool capsVertical);
void RotarySwitch(Scene& s, Vec2 c, int position);
void Fiducial(Scene& s, Vec2 c);
void BarcodeLabel(Scene& s, Box b, uint64_t serial);

} // namespace cardphoto
