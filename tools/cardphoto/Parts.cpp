// Footprints and bodies of the parts on the card. Each function registers its
// pads and keep-out with the scene straight away and defers the drawing of the
// body until the copper and silkscreen are down.
#include "tools/cardphoto/Scene.h"

namespace cardphoto {

namespace {

// Body size in millimetres, as drawn for a horizontal part: `len` runs from terminal to terminal
// and `wid` across. ChipPart derives the pads, solder height and body from these three numbers, so
// a change here moves the copper as well as the picture.
struct ChipDims {
    double len, wid, hgt;
};
ChipDims Dims(Chip c)
{
    switch (c) {
    case Chip::C0402: return {1.0, 0.5, 0.35};
    case Chip::C0603: return {1.6, 0.8, 0.45};
    case Chip::C0805: return {2.0, 1.25, 0.5};
    // Any size without its own case gets the largest body, 3.2 by 1.6.
    default: return {3.2, 1.6, 0.55};
    }
}

// Sizes in this file are written as {along the part, across it}. For a vertical part the two are
// exchanged, so {1.35, 0.8} becomes {0.8, 1.35}. Half extents carry no sign, so a flipped axis
// needs no extra handling.
Vec2 SwapIf(bool v, Vec2 p) { return v ? Vec2{p.y, p.x} : p; }

// Terminated two-pad body: end caps of tin, the middle of `middle`.
void TerminatedBody(Canvas& cv, Vec2 c, Vec2 axis, double len, double wid, double hgt, const Material& middle,
                    double capFraction)
{
    // The orientation is read back from the axis, which works only because axes here lie exactly
    // along x or y; a diagonal one would give a wrong box.
    Vec2 half = SwapIf(axis.y != 0, {len / 2, wid / 2});
    Material tin = mat::Tin();
    tin.gloss = 0.45f;
    cv.Paint(
        Around(c, half.x, half.y), [&](Vec2 p) { return SdBox(p, c, half, 0.04); },
        [&](size_t i, Vec2 p, double depth) {
            // The absolute value folds both ends together, so one comparison finds either cap.
            double u = std::abs(Dot(p - c, axis));
            // `capFraction` is the share of the full length taken by each cap. With len 1.6 and
            // 0.16 the limit is 0.8 * 0.68 = 0.544, which leaves 0.256 of metal at each end.
            bool cap = u > len / 2 * (1 - 2 * capFraction);
            Material m = cap ? tin : middle;
            if (!cap)
                m.albedo = Scaled(m.albedo, 0.9f + 0.2f * Fbm(p.x * 10, p.y * 10, 2, 5));
            cv.Set(i, m);
            // Caps stand 0.02 above the middle. The height is assigned rather than added, so the
            // body replaces any solder already drawn inside its outline.
            cv.z[i] = static_cast<float>((cap ? hgt + 0.02 : hgt) * RoundEdge(depth, 0.07));
        });
}

// Shared by resistors and capacitors, which differ only in body material and in whether a value is
// printed. `pins.a` is the left or top terminal and `pins.b` the right or bottom one.
TwoPins ChipPart(Scene& s, Vec2 c, Chip size, bool vertical, bool cap)
{
    ChipDims d = Dims(size);
    Vec2 axis = vertical ? Vec2{0, 1} : Vec2{1, 0};
    // Pad centres sit on the end faces of the body, so each pad is partly hidden. For a 1.6 long
    // chip a pad reaches from 0.368 to 1.232 from the centre, leaving room outside for the solder
    // fillet.
    double off = d.len * 0.5;
    Vec2 padHalf = SwapIf(vertical, {d.len * 0.27, d.wid * 0.58});
    TwoPins pins{c - axis * off, c + axis * off};
    s.AddPad(pins.a, padHalf);
    s.AddPad(pins.b, padHalf);
    Canvas& cv = s.cv;
    // Drawn for resistors too, although they ignore it, so exchanging a resistor for a capacitor
    // leaves this function's use of the random sequence unchanged. Drawing it here rather than in
    // the deferred body ties it to placement order.
    RGB capColour = s.rng.Uniform() < 0.7 ? FromSrgb(168, 130, 92) : FromSrgb(150, 120, 96);
    // The closure runs after this function has returned, so locals are captured by value. Only the
    // canvas is held by reference, which means the scene must outlive its queued bodies. The other
    // parts follow the same rule.
    s.bodies.push_back([&cv, c, axis, d, pins, padHalf, cap, capColour] {
        // Solder goes down before the body so that the body covers its inner part. The last
        // argument points from the pad towards the part, hence the opposite signs for the two
        // ends.
        DrawSolder(cv, pins.a, padHalf, d.hgt * 0.55, axis);
        DrawSolder(cv, pins.b, padHalf, d.hgt * 0.55, axis * -1);
        Material body = cap ? Material{capColour, 0.04f, 0.3f, false} : mat::Epoxy();
        TerminatedBody(cv, c, axis, d.len, d.wid, d.hgt, body, 0.16);
        // Only resistors of 2.0 length or more carry a value: 0603 stays blank, 0805 gets "103"
        // and the largest size "4701".
        if (!cap && d.len >= 2.0) {
            DrawMarking(cv, d.len > 3 ? "4701" : "103", c, d.wid * 0.45, FromSrgb(200, 200, 196), axis.y != 0 ? 90 : 0,
                        0.4);
        }
    });
    return pins;
}

} // namespace

TwoPins Resistor(Scene& s, Vec2 c, Chip size, bool vertical) { return ChipPart(s, c, size, vertical, false); }
TwoPins Capacitor(Scene& s, Vec2 c, Chip size, bool vertical) { return ChipPart(s, c, size, vertical, true); }

// `pins.a` is the cathode whichever way the part is turned. `flip` negates the axis, which moves
// pad, lead and band together: centred at (10, 5), a flipped horizontal diode has `a` at (11.75,
// 5) and `b` at (8.25, 5).
TwoPins DiodeSod123(Scene& s, Vec2 c, bool vertical, bool flip)
{
    Vec2 axis = vertical ? Vec2{0, 1} : Vec2{1, 0};
    if (flip)
        axis = axis * -1;
    Vec2 padHalf = SwapIf(vertical, {0.55, 0.6});
    TwoPins pins{c - axis * 1.75, c + axis * 1.75};
    s.AddPad(pins.a, padHalf);
    s.AddPad(pins.b, padHalf);
    Canvas& cv = s.cv;
    s.bodies.push_back([&cv, c, axis, pins, padHalf] {
        for (Vec2 p : {pins.a, pins.b}) {
            // Each pin is exactly 1.75 from the centre, so multiplying by 1/1.75 gives a unit
            // vector. If the pin offset changes, this factor and the one below must change with
            // it.
            DrawSolder(cv, p, padHalf, 0.15, (c - p) * (1 / 1.75));
            Vec2 dir = (p - c) * (1 / 1.75);
            // The lead starts at 1.3, just inside the body's half length of 1.35, so the body
            // drawn afterwards hides the joint.
            DrawLead(cv, c + dir * 1.3, dir, 0.55, 0.7, 0.5, mat::Tin());
        }
        Vec2 half = SwapIf(axis.y != 0, {1.35, 0.8});
        DrawBody(cv, c, half, 1.1, mat::Epoxy(), 0.1, 0.2);
        // Cathode band at the `a` end.
        Vec2 bc = c - axis * 0.85;
        Vec2 bh = SwapIf(axis.y != 0, {0.18, 0.7});
        // Only the colour channels are written, so the band keeps the height and finish of the
        // epoxy below. It therefore has to come after DrawBody.
        cv.Paint(
            Around(bc, bh.x, bh.y), [&](Vec2 p) { return SdBox(p, bc, bh); },
            [&](size_t i, Vec2, double) { cv.red[i] = cv.green[i] = cv.blue[i] = 0.45f; });
    });
    return pins;
}

// There is no flip here: the band, and so `pins.a`, is on the left or at the top. A caller that
// needs the opposite polarity must exchange the two pins it gets back.
TwoPins DiodeSmb(Scene& s, Vec2 c, bool vertical)
{
    Vec2 axis = vertical ? Vec2{0, 1} : Vec2{1, 0};
    Vec2 padHalf = SwapIf(vertical, {1.1, 1.1});
    TwoPins pins{c - axis * 2.3, c + axis * 2.3};
    s.AddPad(pins.a, padHalf);
    s.AddPad(pins.b, padHalf);
    Canvas& cv = s.cv;
    s.bodies.push_back([&cv, c, axis, pins, padHalf] {
        for (Vec2 p : {pins.a, pins.b}) {
            DrawSolder(cv, p, padHalf, 0.25, (c - p) * (1 / 2.3));
            Vec2 dir = (p - c) * (1 / 2.3);
            Vec2 th = SwapIf(axis.y != 0, {0.5, 0.95});
            // The terminals are low, flat blocks. They span 1.6 to 2.6 from the centre, so the
            // body, ending at 2.15, covers their inner half and leaves 0.45 showing.
            DrawBody(cv, p - dir * 0.2, th, 0.25, mat::Tin(), 0.1, 0.1, 0.05);
        }
        Vec2 half = SwapIf(axis.y != 0, {2.15, 1.8});
        DrawBody(cv, c, half, 2.2, mat::Epoxy(), 0.2, 0.35);
        Vec2 bc = c - axis * 1.5;
        Vec2 bh = SwapIf(axis.y != 0, {0.3, 1.6});
        cv.Paint(
            Around(bc, bh.x, bh.y), [&](Vec2 p) { return SdBox(p, bc, bh); },
            [&](size_t i, Vec2, double) { cv.red[i] = cv.green[i] = cv.blue[i] = 0.4f; });
        // The text is moved 0.5 away from the band so the two do not overlap.
        DrawMarking(cv, "SMBJ", c + axis * 0.5, 0.7, FromSrgb(150, 150, 150), axis.y != 0 ? 90 : 0);
    });
    return pins;
}

TwoPins Tantalum(Scene& s, Vec2 c, bool vertical)
{
    Vec2 axis = vertical ? Vec2{0, 1} : Vec2{1, 0};
    Vec2 padHalf = SwapIf(vertical, {0.8, 1.2});
    TwoPins pins{c - axis * 1.75, c + axis * 1.75};
    s.AddPad(pins.a, padHalf);
    s.AddPad(pins.b, padHalf);
    Canvas& cv = s.cv;
    // No separate leads are drawn: the body ends at 1.75, exactly over the pad centres, so only
    // the outer half of each pad and its solder can be seen. The stripe marks the `pins.a` end.
    s.bodies.push_back([&cv, c, axis, pins, padHalf] {
        for (Vec2 p : {pins.a, pins.b}) {
            DrawSolder(cv, p, padHalf, 0.3, (c - p) * (1 / 1.75));
        }
        Vec2 half = SwapIf(axis.y != 0, {1.75, 1.4});
        DrawBody(cv, c, half, 1.9, {FromSrgb(226, 150, 34), 0.04f, 0.35f, false}, 0.15, 0.3);
        Vec2 bc = c - axis * 1.15;
        Vec2 bh = SwapIf(axis.y != 0, {0.3, 1.25});
        cv.Paint(
            Around(bc, bh.x, bh.y), [&](Vec2 p) { return SdBox(p, bc, bh); },
            [&](size_t i, Vec2, double) {
                RGB band = FromSrgb(110, 58, 20);
                cv.red[i] = band.r;
                cv.green[i] = band.g;
                cv.blue[i] = band.b;
            });
        DrawMarking(cv, "107", c + axis * 0.4, 0.8, FromSrgb(110, 58, 20), axis.y != 0 ? 90 : 0);
    });
    return pins;
}

TwoPins Led(Scene& s, Vec2 c, RGB lens, bool vertical)
{
    Vec2 axis = vertical ? Vec2{0, 1} : Vec2{1, 0};
    Vec2 padHalf = SwapIf(vertical, {0.5, 0.65});
    TwoPins pins{c - axis * 1.0, c + axis * 1.0};
    s.AddPad(pins.a, padHalf);
    s.AddPad(pins.b, padHalf);
    Canvas& cv = s.cv;
    s.bodies.push_back([&cv, c, axis, pins, padHalf, lens] {
        DrawSolder(cv, pins.a, padHalf, 0.2, axis);
        DrawSolder(cv, pins.b, padHalf, 0.2, axis * -1);
        Vec2 half = SwapIf(axis.y != 0, {1.0, 0.62});
        DrawBody(cv, c, half, 0.35, mat::WhitePlastic(), 0.05, 0.06);
        // The lens is smaller than the white base, leaving a rim of 0.2 at the ends and 0.07 along
        // the sides.
        Vec2 lh = SwapIf(axis.y != 0, {0.8, 0.55});
        Material lm{lens, 0.08f, 0.92f, false};
        cv.Paint(
            Around(c, lh.x, lh.y), [&](Vec2 p) { return SdBox(p, c, lh, 0.2); },
            [&](size_t i, Vec2, double depth) {
                cv.Set(i, lm);
                // The dome begins at 0.35, the height of the base, so the two numbers must be
                // changed together.
                cv.z[i] = static_cast<float>(0.35 + 0.45 * RoundEdge(depth, 0.35));
            });
    });
    return pins;
}

// Returns 2 * perSide lead feet in pin order, so pin n is at index n - 1. Numbering runs
// counter-clockwise as seen in the picture, where y grows downwards. `mark` may hold one line
// break to give two lines of text.
std::vector<Vec2> SmallOutline(Scene& s, Vec2 c, int perSide, double pitch, Vec2 bodyHalf, double leadLen,
                               bool leadsUpDown, const Material& body, double height, const std::string& mark,
                               RGB markColour)
{
    // Work in a frame where the leads leave along +-v.
    Vec2 u = leadsUpDown ? Vec2{1, 0} : Vec2{0, 1};
    Vec2 v = leadsUpDown ? Vec2{0, 1} : Vec2{1, 0};
    double bv = leadsUpDown ? bodyHalf.y : bodyHalf.x;
    // Lead width follows the pitch but stops at 0.5: a pitch of 1.27 would give 0.533 and is
    // limited, while 0.65 gives 0.273.
    double leadW = std::min(0.5, pitch * 0.42);
    std::vector<Vec2> pins;
    struct LeadInfo {
        Vec2 root, dir;
    };
    std::vector<LeadInfo> leads;
    // Pin 1 sits at the far end of the +v side when leads go up/down (bottom-left),
    // and at the top of the -v side when leads go left/right.
    for (int side = 0; side < 2; ++side) {
        double sv = leadsUpDown ? (side == 0 ? 1 : -1) : (side == 0 ? -1 : 1);
        for (int k = 0; k < perSide; ++k) {
            // Centres the row on the body. Four pins at 1.27 lie at -1.905, -0.635, 0.635 and
            // 1.905; an odd count puts one pin on the centre line.
            double t = (k - (perSide - 1) / 2.0) * pitch;
            // The second side is walked backwards so that numbering continues around the body
            // instead of jumping back to the first end.
            if (side == 1)
                t = -t;
            Vec2 root = c + u * t + v * (sv * bv);
            Vec2 dir = v * sv;
            // The foot, 72% of the way along the lead, is the connection point handed to callers.
            // The pad centre lies 0.1 further out. The drawing code below repeats the 0.72 and
            // 0.1, so they have to stay equal for solder to land on its pad.
            Vec2 foot = root + dir * (leadLen * 0.72);
            pins.push_back(foot);
            leads.push_back({root, dir});
            Vec2 ph = leadsUpDown ? Vec2{leadW * 0.62, leadLen * 0.45} : Vec2{leadLen * 0.45, leadW * 0.62};
            s.AddPad(foot + dir * 0.1, ph);
        }
    }
    if (!leadsUpDown) {
        // Number counter-clockwise from the top left.
        std::vector<Vec2> ccw;
        for (int k = 0; k < perSide; ++k)
            ccw.push_back(pins[k]);
        for (int k = 0; k < perSide; ++k)
            ccw.push_back(pins[perSide + k]);
        pins = ccw;
    }
    s.Keepout(Around(c, bodyHalf.x, bodyHalf.y));
    Canvas& cv = s.cv;
    // The dot must sit beside index 0 of the returned pins: bottom left when leads go up and down,
    // top left otherwise.
    Vec2 pin1Dot =
        leadsUpDown ? c + Vec2{-bodyHalf.x + 0.9, bodyHalf.y - 0.9} : c + Vec2{-bodyHalf.x + 0.9, -bodyHalf.y + 0.9};
    int markRot = leadsUpDown ? 0 : 90;
    s.bodies.push_back([&cv, c, bodyHalf, leadLen, leadW, leads, body, height, mark, markColour, pin1Dot, markRot] {
        for (const auto& l : leads) {
            Vec2 foot = l.root + l.dir * (leadLen * 0.72);
            Vec2 ph = std::abs(l.dir.y) > 0 ? Vec2{leadW * 0.75, leadLen * 0.32} : Vec2{leadLen * 0.32, leadW * 0.75};
            DrawSolder(cv, foot + l.dir * 0.1, ph, 0.18, l.dir * -1);
            // The lead starts 0.2 inside the body and is lengthened by the same 0.2, so its tip
            // ends at 95% of `leadLen` from the body edge and no gap shows at the root.
            DrawLead(cv, l.root - l.dir * 0.2, l.dir, leadLen * 0.95 + 0.2, leadW, height * 0.45, mat::Tin());
        }
        DrawBody(cv, c, bodyHalf, height, body, 0.12, 0.22);
        // Text height follows the narrower body dimension, up to 0.9. A smaller half extent of 1.2
        // gives 0.66.
        double mh = std::min(std::min(bodyHalf.x, bodyHalf.y) * 0.55, 0.9);
        size_t nl = mark.find('\n');
        if (nl == std::string::npos) {
            DrawMarking(cv, mark, c, mh, markColour, markRot);
        } else {
            // The two lines are separated across the reading direction, which is x once the text
            // is rotated.
            Vec2 off = markRot == 0 ? Vec2{0, mh * 0.8} : Vec2{mh * 0.8, 0};
            DrawMarking(cv, mark.substr(0, nl), c - off, mh, markColour, markRot);
            DrawMarking(cv, mark.substr(nl + 1), c + off, mh * 0.8, markColour, markRot);
        }
        DrawPinOneDot(cv, pin1Dot, std::min(0.35, std::min(bodyHalf.x, bodyHalf.y) * 0.25));
    });
    return pins;
}

// Returns 4 * perSide lead feet counter-clockwise from the top of the left side. Side s starts at
// index s * perSide.
std::vector<Vec2> QuadFlat(Scene& s, Vec2 c, int perSide, double pitch, double bodyHalf, double leadLen,
                           const std::string& mark1, const std::string& mark2)
{
    std::vector<Vec2> pins;
    struct LeadInfo {
        Vec2 root, dir;
    };
    std::vector<LeadInfo> leads;
    // Left side top to bottom, bottom left to right, right bottom to top, top right to left.
    const Vec2 dirs[4] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
    // `runs` gives the direction in which pin numbers increase along the side with the same index
    // in `dirs`. The two tables must be edited together, or pins would be numbered backwards on a
    // side.
    const Vec2 runs[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    double leadW = pitch * 0.45;
    for (int side = 0; side < 4; ++side) {
        for (int k = 0; k < perSide; ++k) {
            double t = (k - (perSide - 1) / 2.0) * pitch;
            Vec2 root = c + dirs[side] * bodyHalf + runs[side] * t;
            Vec2 foot = root + dirs[side] * (leadLen * 0.72);
            pins.push_back(foot);
            leads.push_back({root, dirs[side]});
            // Even sides are left and right, where the lead, and so the long side of the pad, lies
            // along x.
            Vec2 ph = side % 2 == 0 ? Vec2{leadLen * 0.42, leadW * 0.62} : Vec2{leadW * 0.62, leadLen * 0.42};
            s.AddPad(foot + dirs[side] * 0.1, ph);
        }
    }
    s.Keepout(Around(c, bodyHalf, bodyHalf));
    Canvas& cv = s.cv;
    s.bodies.push_back([&cv, c, bodyHalf, leadLen, leadW, leads, mark1, mark2] {
        for (const auto& l : leads) {
            Vec2 foot = l.root + l.dir * (leadLen * 0.72);
            Vec2 ph = std::abs(l.dir.y) > 0 ? Vec2{leadW * 0.7, leadLen * 0.3} : Vec2{leadLen * 0.3, leadW * 0.7};
            DrawSolder(cv, foot + l.dir * 0.1, ph, 0.12, l.dir * -1);
            DrawLead(cv, l.root - l.dir * 0.2, l.dir, leadLen * 0.95 + 0.2, leadW, 0.75, mat::Tin());
        }
        DrawBody(cv, c, {bodyHalf, bodyHalf}, 1.45, mat::Epoxy(), 0.25, 0.3);
        RGB ink = FromSrgb(150, 150, 146);
        DrawMarking(cv, mark1, c + Vec2{0, -bodyHalf * 0.18}, bodyHalf * 0.16, ink);
        DrawMarking(cv, mark2, c + Vec2{0, bodyHalf * 0.22}, bodyHalf * 0.11, ink);
        DrawPinOneDot(cv, c + Vec2{-bodyHalf + 1.6, -bodyHalf + 1.6}, 0.6);
        // Mould ejector marks.
        for (Vec2 e : {Vec2{bodyHalf - 2.0, bodyHalf - 2.0}, Vec2{-bodyHalf + 2.0, bodyHalf - 2.0}})
            DrawPinOneDot(cv, c + e, 0.9);
    });
    return pins;
}

// Returns the three small leads from left to right along the lower edge, then the wide tab as
// index 3. The drawing code relies on this order.
std::vector<Vec2> Sot223(Scene& s, Vec2 c)
{
    std::vector<Vec2> pins;
    for (int k = -1; k <= 1; ++k) {
        Vec2 foot = c + Vec2{k * 2.3, 3.2};
        pins.push_back(foot);
        s.AddPad(foot, {0.5, 0.8});
    }
    Vec2 tab = c + Vec2{0, -3.2};
    pins.push_back(tab);
    s.AddPad(tab, {1.7, 0.8}, false, true);
    s.Keepout(Around(c, 3.25, 1.75));
    Canvas& cv = s.cv;
    s.bodies.push_back([&cv, c, pins] {
        for (int k = 0; k < 3; ++k) {
            DrawSolder(cv, pins[k] + Vec2{0, 0.2}, {0.4, 0.55}, 0.2, {0, -1});
            // k - 1 maps indices 0 to 2 onto the -1 to 1 used for the pads. Starting at 1.5,
            // inside the 1.75 half depth, tucks the lead under the body.
            DrawLead(cv, c + Vec2{(k - 1) * 2.3, 1.5}, {0, 1}, 2.2, 0.7, 0.8, mat::Tin());
        }
        DrawSolder(cv, pins[3] + Vec2{0, -0.2}, {1.6, 0.55}, 0.2, {0, 1});
        DrawLead(cv, c + Vec2{0, -1.5}, {0, -1}, 2.2, 3.0, 0.8, mat::Tin());
        DrawBody(cv, c, {3.25, 1.75}, 1.6, mat::Epoxy(), 0.15, 0.25);
        DrawMarking(cv, "1117", c + Vec2{0, -0.45}, 0.8, FromSrgb(150, 150, 146));
        DrawMarking(cv, "3.3", c + Vec2{0, 0.65}, 0.7, FromSrgb(150, 150, 146));
    });
    return pins;
}

void Crystal(Scene& s, Vec2 c, const std::string& mark)
{
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2)
            s.AddPad(c + Vec2{sx * 1.6, sy * 1.05}, {0.7, 0.55});
    s.Keepout(Around(c, 2.5, 1.6));
    Canvas& cv = s.cv;
    // No solder is drawn because the pads reach only 2.3 by 1.6 from the centre and the 2.5 by 1.6
    // body covers them.
    s.bodies.push_back([&cv, c, mark] {
        DrawBody(cv, c, {2.5, 1.6}, 0.35, {FromSrgb(196, 178, 150), 0.04f, 0.2f, false}, 0.2, 0.1);
        Material lid = mat::Nickel();
        lid.gloss = 0.55f;
        cv.Paint(
            Around(c, 2.25, 1.4),
            [&](Vec2 p) {
                return SdBox(p, c, {2.25, 1.4}, 0.35);
            },
            [&](size_t i, Vec2 p, double depth) {
                Material m = lid;
                // The noise changes twenty times faster in x than in y, which stretches it into
                // fine streaks along y like brushed metal.
                m.albedo = Scaled(lid.albedo, 0.92f + 0.08f * ValueNoise(p.x * 40, p.y * 2, 8));
                cv.Set(i, m);
                cv.z[i] = static_cast<float>(0.35 + 0.55 * RoundEdge(depth, 0.25));
            });
        DrawMarking(cv, mark, c, 0.7, FromSrgb(120, 122, 124));
    });
}

// `d` is the can's diameter and `h` its height above the board, base plate included. The part has
// a fixed orientation, with the negative side on the left.
void Electrolytic(Scene& s, Vec2 c, double d, double h, const std::string& mark)
{
    double r = d / 2;
    s.AddPad(c + Vec2{-r - 0.4, 0}, {1.2, 0.7});
    s.AddPad(c + Vec2{r + 0.4, 0}, {1.2, 0.7});
    s.Keepout(Around(c, r + 0.3, r + 0.3));
    Canvas& cv = s.cv;
    s.bodies.push_back([&cv, c, r, h, mark] {
        DrawSolder(cv, c + Vec2{-r - 0.6, 0}, {0.9, 0.45}, 0.25, {1, 0});
        DrawSolder(cv, c + Vec2{r + 0.6, 0}, {0.9, 0.45}, 0.25, {-1, 0});
        // Base plate, chamfered on the positive side.
        double b = r + 0.3;
        // Six corners listed in order around the outline: the two right ones are cut by 1.2 and
        // the left ones stay square.
        std::vector<Vec2> base = {c + Vec2{-b, -b},     c + Vec2{b - 1.2, -b}, c + Vec2{b, -b + 1.2},
                                  c + Vec2{b, b - 1.2}, c + Vec2{b - 1.2, b},  c + Vec2{-b, b}};
        cv.Solid(
            BoundsOf(base), [&](Vec2 p) { return SdPolygon(p, base); }, mat::BlackPlastic(), 0, 0.6, 0.1);
        Material alu{FromSrgb(206, 208, 212), 0.8f, 0.35f, true};
        RGB sleeve = FromSrgb(24, 26, 30);
        cv.Paint(
            Around(c, r, r), [&](Vec2 p) { return SdCircle(p, c, r); },
            [&](size_t i, Vec2 p, double depth) {
                Vec2 q = p - c;
                double rr = Length(q);
                Material m = alu;
                // Lathe rings on the can top.
                m.albedo = Scaled(alu.albedo, 0.9f + 0.1f * static_cast<float>(std::sin(rr * 40.0)) * 0.5f +
                                                  0.05f * ValueNoise(rr * 30, 0, 9));
                // The can starts at 0.6, the top of the base plate, and rises by what is left of
                // `h`, so `h` must exceed 0.6.
                double zz = 0.6 + (h - 0.6) * RoundEdge(depth, 0.55);
                // Rolled rim covered by the sleeve.
                if (depth < 0.45) {
                    m = {sleeve, 0.05f, 0.5f, false};
                } else if (q.x < -r * 0.45 && depth > 0.5) {
                    m = {FromSrgb(22, 24, 30), 0.05f, 0.4f, false}; // printed negative marker
                }
                // Vent cross.
                double vent = std::min(std::abs(q.x), std::abs(q.y));
                if (depth > 0.7 && vent < 0.12)
                    zz -= 0.12 * (1 - vent / 0.12);
                cv.Set(i, m);
                cv.z[i] = static_cast<float>(zz);
            });
        DrawMarking(cv, mark, c + Vec2{r * 0.12, -r * 0.38}, r * 0.28, FromSrgb(30, 30, 34));
        DrawMarking(cv, "35V", c + Vec2{r * 0.12, r * 0.42}, r * 0.24, FromSrgb(30, 30, 34));
    });
}

// `tl` is the centre of the top left pin, not the corner of the housing. `capsAt` lists jumper
// caps by pin index, counted row by row from zero.
void Header(Scene& s, Vec2 tl, int cols, int rows, const std::vector<int>& capsAt, bool capsVertical)
{
    const double p = 2.54;
    // Half a pitch is added around the outer pins, so 2 columns by 5 rows give a housing of 5.08
    // by 12.7.
    Box body{tl.x - 1.27, tl.y - 1.27, tl.x + (cols - 1) * p + 1.27, tl.y + (rows - 1) * p + 1.27};
    s.Keepout(body);
    Canvas& cv = s.cv;
    s.bodies.push_back([&cv, tl, cols, rows, capsAt, capsVertical, body, p] {
        Vec2 c{(body.x0 + body.x1) / 2, (body.y0 + body.y1) / 2};
        DrawBody(cv, c, {(body.x1 - body.x0) / 2, (body.y1 - body.y0) / 2}, 2.5, mat::BlackPlastic(), 0.1, 0.15);
        // Grooves between pin positions.
        for (int k = 1; k < cols; ++k) {
            double gx = tl.x + (k - 0.5) * p;
            cv.Paint(
                {gx - 0.1, body.y0, gx + 0.1, body.y1}, [&](Vec2 q) { return std::abs(q.x - gx) - 0.08; },
                [&](size_t i, Vec2, double) { cv.z[i] -= 0.25f; });
        }
        Material pin = mat::Gold();
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < cols; ++k) {
                Vec2 pc = tl + Vec2{k * p, r * p};
                cv.Paint(
                    Around(pc, 0.33, 0.33),
                    [&](Vec2 q) {
                        return SdBox(q, pc, {0.32, 0.32}, 0.05);
                    },
                    [&](size_t i, Vec2 q, double) {
                        // Pyramid tip.
                        double e = std::max(std::abs(q.x - pc.x), std::abs(q.y - pc.y));
                        cv.Set(i, pin);
                        cv.z[i] = static_cast<float>(8.5 - std::max(0.0, e - 0.12) * 2.0);
                    });
            }
        Material capMat = mat::BlackPlastic();
        capMat.albedo = FromSrgb(28, 28, 32);
        capMat.gloss = 0.35f;
        for (int at : capsAt) {
            // With 2 columns, index 5 is column 1 of row 2. The index names the upper or left pin
            // of the bridged pair, so it should not be in the last row for vertical caps or the
            // last column for horizontal ones.
            int k = at % cols, r = at / cols;
            Vec2 a = tl + Vec2{k * p, r * p};
            Vec2 b = capsVertical ? a + Vec2{0, p} : a + Vec2{p, 0};
            Vec2 cc = (a + b) * 0.5;
            Vec2 half = capsVertical ? Vec2{1.2, 2.5} : Vec2{2.5, 1.2};
            cv.Paint(
                Around(cc, half.x, half.y), [&](Vec2 q) { return SdBox(q, cc, half, 0.35); },
                [&](size_t i, Vec2 q, double depth) {
                    Material m = capMat;
                    m.albedo = Scaled(capMat.albedo, 0.9f + 0.2f * Fbm(q.x * 8, q.y * 8, 2, 21));
                    cv.Set(i, m);
                    double zz = 2.6 + 5.4 * RoundEdge(depth, 0.45);
                    // Finger grip ridges across the top.
                    double along = capsVertical ? q.y - cc.y : q.x - cc.x;
                    if (depth > 0.5 && std::abs(along) < 1.2)
                        zz -= 0.06 * (0.5 + 0.5 * std::cos(along * 12.0));
                    // Assigned outright, so the cap hides the taller pins beneath it. Painting the
                    // pins after the caps would make them poke through.
                    cv.z[i] = static_cast<float>(zz);
                });
        }
    });
}

void RotarySwitch(Scene& s, Vec2 c, int position)
{
    for (int k = 0; k < 3; ++k) {
        s.AddPad(c + Vec2{(k - 1) * 2.54, -4.6}, {0.6, 0.9});
        s.AddPad(c + Vec2{(k - 1) * 2.54, 4.6}, {0.6, 0.9});
    }
    s.Keepout(Around(c, 3.6, 3.6));
    Canvas& cv = s.cv;
    s.bodies.push_back([&cv, c, position] {
        for (int k = 0; k < 3; ++k)
            for (int side = -1; side <= 1; side += 2) {
                Vec2 p = c + Vec2{(k - 1) * 2.54, side * 4.6};
                DrawSolder(cv, p, {0.5, 0.75}, 0.2, {0, -1.0 * side});
                DrawLead(cv, c + Vec2{(k - 1) * 2.54, side * 3.4}, {0, 1.0 * side}, 1.6, 0.6, 0.9, mat::Tin());
            }
        DrawBody(cv, c, {3.6, 3.6}, 3.2, mat::BlackPlastic(), 0.3, 0.3);
        Material dial{FromSrgb(222, 222, 214), 0.04f, 0.35f, false};
        // Sixteen positions of 22.5 degrees, clockwise from the top: 0 points up and 4 points
        // right. Values outside 0 to 15 wrap around.
        double a = position * 2 * 3.14159265 / 16;
        Vec2 arrow{std::sin(a), -std::cos(a)};
        cv.Paint(
            Around(c, 2.6, 2.6), [&](Vec2 p) { return SdCircle(p, c, 2.6); },
            [&](size_t i, Vec2 p, double depth) {
                cv.Set(i, dial);
                double zz = 3.2 + 1.0 * RoundEdge(depth, 0.4);
                Vec2 q = p - c;
                // `arrow` has unit length, so these are true distances along the pointer and
                // sideways from it. `along` keeps its sign, which tells the pointed end from the
                // other.
                double along = Dot(q, arrow), across = std::abs(arrow.x * q.y - arrow.y * q.x);
                if (across < 0.28 && std::abs(along) < 1.9)
                    zz -= 0.6; // screwdriver slot
                // A triangle at the pointed end only, 0.585 to each side at 1.0 and closing at
                // 2.3, inside the dial's 2.6. It follows Set, which would otherwise overwrite the
                // ink.
                if (along > 1.0 && across < 0.45 * (2.3 - along)) {
                    RGB ink = FromSrgb(30, 30, 30);
                    cv.red[i] = ink.r;
                    cv.green[i] = ink.g;
                    cv.blue[i] = ink.b;
                }
                cv.z[i] = static_cast<float>(zz);
            });
        // Printed scale around the dial.
        for (int k = 0; k < 16; ++k) {
            double ak = k * 2 * 3.14159265 / 16;
            // The dots use the same angle formula as the arrow, so it lines up with the one for
            // its position. A radius of 3.05 lies between the dial's edge and the housing's.
            Vec2 p = c + Vec2{std::sin(ak), -std::cos(ak)} * 3.05;
            cv.Paint(
                Around(p, 0.15, 0.15), [&](Vec2 q) { return SdCircle(q, p, 0.12); },
                [&](size_t i, Vec2, double) { cv.red[i] = cv.green[i] = cv.blue[i] = 0.7f; });
        }
    });
}

void Fiducial(Scene& s, Vec2 c)
{
    s.Keepout(Around(c, 1.5, 1.5));
    Canvas& cv = s.cv;
    s.bodies.push_back([&cv, c] {
        Material bare{FromSrgb(60, 86, 40), 0.04f, 0.3f, false};
        // The wide circle comes first; in the other order it would cover the metal disc at its
        // centre.
        cv.Solid(
            Around(c, 1.5, 1.5), [&](Vec2 p) { return SdCircle(p, c, 1.5); }, bare, -0.02, 0.0, 0.0);
        cv.Solid(
            Around(c, 0.5, 0.5), [&](Vec2 p) { return SdCircle(p, c, 0.5); }, mat::Tin(), 0.0, 0.04, 0.1);
    });
}

void BarcodeLabel(Scene& s, Box b, uint64_t serial)
{
    s.Keepout(b);
    Canvas& cv = s.cv;
    s.bodies.push_back([&cv, b, serial] {
        Vec2 c{(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
        Vec2 half{(b.x1 - b.x0) / 2, (b.y1 - b.y0) / 2};
        Material paper{FromSrgb(214, 214, 208), 0.03f, 0.1f, false};
        cv.Paint(
            b, [&](Vec2 p) { return SdBox(p, c, half, 0.3); },
            [&](size_t i, Vec2 p, double depth) {
                Material m = paper;
                m.albedo = Scaled(paper.albedo, 0.95f + 0.05f * Fbm(p.x * 20, p.y * 20, 2, 31));
                cv.Set(i, m);
                // Added to the existing height, so the label follows whatever surface it is stuck
                // on.
                cv.z[i] += static_cast<float>(0.08 * RoundEdge(depth, 0.1));
            });
        // Bars: widths from the serial number, not a real symbology.
        Rng r(serial);
        double x = b.x0 + 1.5, top = b.y0 + 0.8, bottom = b.y1 - 2.2;
        RGB ink = FromSrgb(20, 20, 22);
        // Only the start of a bar is tested, so the last one may run a little into the 1.5 margin.
        while (x < b.x1 - 1.5) {
            double w = 0.16 * (1 + r.Below(3));
            if (r.Uniform() < 0.55) {
                double x0 = x;
                cv.Paint(
                    {x0, top, x0 + w, bottom},
                    [&](Vec2 p) {
                        return std::max(std::max(x0 - p.x, p.x - x0 - w), std::max(top - p.y, p.y - bottom));
                    },
                    [&](size_t i, Vec2, double) {
                        cv.red[i] = ink.r;
                        cv.green[i] = ink.g;
                        cv.blue[i] = ink.b;
                    });
            }
            // The position advances whether or not a bar was inked, so skipped bars become wider
            // gaps. The extra 0.16 keeps neighbouring bars apart.
            x += w + 0.16;
        }
        std::string digits = "S/N " + std::to_string(serial);
        // The text is centred in the 2.2 strip left free below the bars.
        DrawMarking(cv, digits, {c.x, b.y1 - 1.1}, 1.0, ink, 0, 0.45);
    });
}

} // namespace cardphoto
