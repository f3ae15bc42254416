/*
 * Lays out and paints the parts of a circuit board picture in board millimetres. Pads, traces and
 * vias are recorded in lists and marked on the router's grid in the same call, so a later search
 * avoids what was added before it and the order of calls shapes the result. Connections go either
 * through a grid search or through a short stub whose surroundings are tested first. Silkscreen
 * calls only queue closures that paint when run, while the free drawing functions change the
 * canvas at once, so what they draw later lands on top of what is there.
 */
#include "tools/cardphoto/Scene.h"

#include <queue>

namespace cardphoto {

namespace mat {

Material Mask(bool overCopper, float v)
{
    // The variation scales brightness around the base colour: v = 0.5 leaves it unchanged, 0 gives
    // 0.92 of it and 1 gives 1.08.
    RGB bare = FromSrgb(10, 74, 44), copper = FromSrgb(38, 110, 54);
    RGB c = overCopper ? copper : bare;
    return {Scaled(c, 0.92f + 0.16f * v), 0.04f, 0.62f, false};
}
Material Tin() { return {FromSrgb(222, 224, 226), 0.95f, 0.62f, true}; }
Material Gold() { return {FromSrgb(236, 184, 96), 1.0f, 0.72f, true}; }
Material Epoxy() { return {FromSrgb(25, 25, 28), 0.035f, 0.18f, false}; }
Material WhitePlastic() { return {FromSrgb(196, 194, 186), 0.035f, 0.25f, false}; }
Material Silk() { return {FromSrgb(238, 240, 232), 0.03f, 0.12f, false}; }
Material Nickel() { return {FromSrgb(214, 216, 218), 0.85f, 0.5f, true}; }
Material BlackPlastic() { return {FromSrgb(34, 34, 37), 0.04f, 0.3f, false}; }

} // namespace mat

// ---------------------------------------------------------------------------

Router::Router()
{
    w_ = static_cast<int>(kBoardW / kCell) + 1;
    h_ = static_cast<int>(kTabBottom / kCell) + 1;
    blocked_.assign(static_cast<size_t>(w_) * h_, 0);
    // Each cell has nine search states, one per heading of arrival plus number 8 for a start
    // without a heading. Keeping the heading in the state lets turns be priced, because the same
    // cell can cost more or less depending on how it was entered.
    cost_.assign(blocked_.size() * 9, 0);
    stamp_.assign(blocked_.size() * 9, 0);
    from_.assign(blocked_.size() * 9, -1);
    // Keep traces off the board edge and out of the finger area.
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            double mx = x * kCell, my = y * kCell;
            // The grid reaches down to the end of the connector tab, but everything below kBoardH
            // - 0.6 starts out blocked, so the finger area exists as cells that fail every free
            // test.
            bool inside = mx > 0.6 && mx < kBoardW - 0.6 && my > 0.6 && my < kBoardH - 0.6;
            if (!inside)
                blocked_[Idx(x, y)] = 1;
        }
}

// Rounds outwards, so the blocked cells cover at least the whole box: x from 1.05 to 1.35 blocks
// columns 5 to 7, which is 1.0 to 1.4 mm. A box wholly off the grid gives an empty range and
// blocks nothing.
void Router::BlockBox(Box b)
{
    int x0 = std::max(0, static_cast<int>(std::floor(b.x0 / kCell)));
    int y0 = std::max(0, static_cast<int>(std::floor(b.y0 / kCell)));
    int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(b.x1 / kCell)));
    int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(b.y1 / kCell)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            blocked_[Idx(x, y)] = 1;
}

bool Router::IsFree(Vec2 c, double r) const
{
    // The range is deliberately not clamped as in BlockBox: Open reports cells off the grid as not
    // open, so a disc hanging over the edge is refused.
    int x0 = static_cast<int>(std::floor((c.x - r) / kCell)), x1 = static_cast<int>(std::ceil((c.x + r) / kCell));
    int y0 = static_cast<int>(std::floor((c.y - r) / kCell)), y1 = static_cast<int>(std::ceil((c.y + r) / kCell));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (Length(Vec2{x * kCell, y * kCell} - c) <= r && !Open(x, y))
                return false;
    return true;
}

void Router::BlockDisc(Vec2 c, double r) { BlockPath({c, c}, r); }

void Router::BlockPath(const std::vector<Vec2>& pts, double r)
{
    // The second condition gives a path of a single point one pass as a zero-length segment. An
    // empty path blocks nothing.
    for (size_t k = 0; k + 1 < pts.size() || (k == 0 && pts.size() == 1); ++k) {
        Vec2 a = pts[k], b = pts.size() == 1 ? pts[0] : pts[k + 1];
        int x0 = std::max(0, static_cast<int>(std::floor((std::min(a.x, b.x) - r) / kCell)));
        int y0 = std::max(0, static_cast<int>(std::floor((std::min(a.y, b.y) - r) / kCell)));
        int x1 = std::min(w_ - 1, static_cast<int>(std::ceil((std::max(a.x, b.x) + r) / kCell)));
        int y1 = std::min(h_ - 1, static_cast<int>(std::ceil((std::max(a.y, b.y) + r) / kCell)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (SdSegment({x * kCell, y * kCell}, a, b, r) < 0)
                    blocked_[Idx(x, y)] = 1;
    }
}

// A* search over cell and heading. The cost is the length in cells plus a price for each bend, and
// the search gives up with an empty path after maxExpand expansions.
std::vector<Vec2> Router::Route(Vec2 a, Vec2 b, double freeA, double freeB, const std::vector<Box>& allowed,
                                int maxExpand)
{
    // Neighbouring indices are 45 degrees apart, and the turn price below depends on that order.
    static constexpr int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static constexpr int dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    // A new generation makes the stamps of earlier searches out of date, so the large cost arrays
    // need no clearing between calls.
    ++generation_;
    int ax = static_cast<int>(std::lround(a.x / kCell)), ay = static_cast<int>(std::lround(a.y / kCell));
    int bx = static_cast<int>(std::lround(b.x / kCell)), by = static_cast<int>(std::lround(b.y / kCell));
    auto usable = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_)
            return false;
        Vec2 p{x * kCell, y * kCell};
        // This test comes before the blocked and allowed tests because a pin normally sits inside
        // its own pad's blocked area and could not be left or reached otherwise.
        if (Length(p - a) <= freeA || Length(p - b) <= freeB)
            return true;
        if (blocked_[Idx(x, y)])
            return false;
        if (allowed.empty())
            return true;
        for (const Box& r : allowed)
            if (p.x >= r.x0 && p.x <= r.x1 && p.y >= r.y0 && p.y <= r.y1)
                return true;
        return false;
    };
    // Length of an unobstructed path with straight and diagonal steps, ignoring bends. For 5 cells
    // across and 3 down it is 5 + 0.414 * 3, about 6.24.
    auto heuristic = [&](int x, int y) {
        int ex = std::abs(x - bx), ey = std::abs(y - by);
        return static_cast<float>(std::max(ex, ey) + (std::sqrt(2.0) - 1) * std::min(ex, ey));
    };
    using Node = std::pair<float, int32_t>; // f, state
    std::priority_queue<Node, std::vector<Node>, std::greater<Node>> open;
    auto state = [&](int x, int y, int d) { return static_cast<int32_t>(Idx(x, y) * 9 + d); };
    int32_t start = state(ax, ay, 8);
    stamp_[start] = generation_;
    cost_[start] = 0;
    from_[start] = -1;
    open.push({heuristic(ax, ay), start});
    int32_t goal = -1;
    int expanded = 0;
    while (!open.empty() && expanded < maxExpand) {
        auto [f, s] = open.top();
        open.pop();
        int d0 = s % 9;
        int cell = s / 9;
        int x = cell % w_, y = cell / w_;
        float g = cost_[s];
        // The queue cannot lower the priority of an entry, so a cheaper way to a state is pushed
        // as a second entry and the older one is dropped here. The tolerance absorbs float
        // rounding from adding and subtracting the heuristic.
        if (f - heuristic(x, y) > g + 1e-3f)
            continue; // stale entry
        ++expanded;
        if (x == bx && y == by) {
            goal = s;
            break;
        }
        for (int d = 0; d < 8; ++d) {
            float turn = 0;
            if (d0 != 8) {
                // Headings wrap around, so 7 and 0 differ by 1, not 7. Turns sharper than 90
                // degrees are refused. A right angle costs 4 but two 45 degree bends cost 3, which
                // favours cut corners.
                int diff = std::abs(d - d0);
                diff = std::min(diff, 8 - diff);
                if (diff > 2)
                    continue;
                turn = diff == 0 ? 0.0f : diff == 1 ? 1.5f : 4.0f;
            }
            int nx = x + dx[d], ny = y + dy[d];
            if (!usable(nx, ny))
                continue;
            bool diag = dx[d] != 0 && dy[d] != 0;
            // Both cells beside a diagonal step must be usable too, or the trace would slip
            // between two blocked cells that touch at a corner.
            if (diag && (!usable(x + dx[d], y) || !usable(x, y + dy[d])))
                continue;
            float ng = g + (diag ? 1.41421f : 1.0f) + turn;
            int32_t ns = state(nx, ny, d);
            if (stamp_[ns] == generation_ && cost_[ns] <= ng)
                continue;
            stamp_[ns] = generation_;
            cost_[ns] = ng;
            from_[ns] = s;
            open.push({ng + heuristic(nx, ny), ns});
        }
    }
    if (goal < 0)
        return {};
    // Walk back, keeping only the corners.
    std::vector<Vec2> pts;
    int lastDir = -1;
    // The start's predecessor is -1, which ends the walk. A state's heading is the one it was
    // entered with, so going backwards a change of heading marks the cell where a straight run
    // ended.
    for (int32_t s = goal; s >= 0; s = from_[s]) {
        int d = s % 9, cell = s / 9;
        Vec2 p{(cell % w_) * kCell, (cell / w_) * kCell};
        if (d != lastDir || from_[s] < 0)
            pts.push_back(p);
        lastDir = d;
    }
    std::reverse(pts.begin(), pts.end());
    // The first grid point is replaced by the exact start, while the exact end is appended after
    // the goal cell. A path within a single cell therefore still has two points, a and b.
    pts.front() = a;
    pts.push_back(b);
    return pts;
}

// ---------------------------------------------------------------------------

void Scene::AddPad(Vec2 c, Vec2 half, bool round, bool ground)
{
    pads.push_back({c, half, round, false, ground});
    // Round pads reserve their full box as well. The reservation takes effect at once, so pads
    // have to be added before the traces that should avoid them.
    router.BlockBox(Grown(Around(c, half.x, half.y), 0.25));
}

void Scene::AddTrace(std::vector<Vec2> pts, double width)
{
    // Blocking must come before the move, which gives the points away. For a 0.25 mm trace the
    // reserve is 0.425 mm from the centre line, so another such trace running at that distance
    // leaves a gap of 0.175 mm.
    router.BlockPath(pts, width / 2 + 0.3);
    traces.push_back({std::move(pts), width});
}

void Scene::AddVia(Vec2 c, bool open)
{
    (open ? openVias : vias).push_back(c);
    router.BlockDisc(c, 0.35 + 0.3);
}

// How far from a pin the router must be allowed to start: out of its own pad and clearance.
double Scene::EscapeRadius(Vec2 p, double fallback) const
{
    // For a pad that contains the pin, pin-to-centre distance plus half the diagonal reaches past
    // its farthest corner. The extra 0.7 mm then clears the margin AddPad blocked. A centred pad
    // with half size 0.3 by 0.4 gives 0.5 + 0.7 = 1.2 mm.
    double best = -1;
    for (const auto& pd : pads) {
        double d = Length(pd.c - p);
        if (d < 1.5 && SdBox(p, pd.c, pd.half) < 0.05)
            best = std::max(best, d + Length(pd.half));
    }
    return (best < 0 ? fallback : best) + 0.7;
}

bool Scene::Connect(Vec2 a, Vec2 b, double width, double padA, double padB)
{
    // Stay near the direct line: a long detour would wall off space other hook-ups need.
    auto path = router.Route(a, b, EscapeRadius(a, padA), EscapeRadius(b, padB), {Grown(BoundsOf({a, b}), 4.0)});
    // On failure nothing is recorded or blocked and the caller only gets false, so any other
    // hook-up is up to the caller.
    if (!path.empty()) {
        AddTrace(std::move(path), width);
        return true;
    }
    return false;
}

void Scene::StubToVia(Vec2 from, Vec2 to, double width)
{
    // Nothing is tested here; ViaIfFree does its checks before calling this.
    AddTrace({from, to}, width);
    AddVia(to);
}

bool Scene::ViaIfFree(Vec2 from, Vec2 to, double width)
{
    Vec2 d = to - from;
    // For an offset of (1.5, 0) the candidates after the wanted spot are (0, 1.5), (0, -1.5),
    // (-1.5, 0) and (2.25, 0): the other three sides, then farther out.
    const Vec2 tries[] = {to, from + Vec2{d.y, d.x}, from + Vec2{-d.y, -d.x}, from - d, from + d * 1.5};
    for (Vec2 t : tries) {
        // The stub must not cross anything either; sample along it.
        bool ok = router.IsFree(t, 0.75);
        double len = Length(t - from);
        // Sampling starts 0.9 mm out because the pin's own pad blocks the cells near it, and stops
        // 0.3 mm short of the via, where the wider test already applies. A 2 mm stub is sampled at
        // 0.9, 1.2 and 1.5 mm.
        for (double dd = 0.9; dd < len - 0.3 && ok; dd += 0.3)
            ok = router.IsFree(from + (t - from) * (dd / len), 0.3);
        if (ok) {
            StubToVia(from, t, width);
            return true;
        }
    }
    return false;
}

void Scene::SilkText(std::string text, Vec2 pos, double height, int rotation)
{
    // The closure owns a copy of the text but holds a pointer to this scene, so the scene must
    // stay alive and in place until the queue has been run.
    silk.push_back([this, text, pos, height, rotation] {
        TextStyle st;
        st.height = height;
        st.rotation = rotation;
        st.weight = 0.5;
        auto m = mat::Silk();
        PaintText(cv, text, pos, st, [&](size_t i, Vec2 p, double depth) {
            Material mm = m;
            mm.albedo = Scaled(m.albedo, 0.9f + 0.1f * ValueNoise(p.x * 30, p.y * 30, 3));
            cv.Set(i, mm);
            // Adds to the height already there, so the print follows the relief below it and has
            // to be painted after that relief.
            cv.z[i] += 0.02f * SoftEdge(depth, 0.03);
        });
    });
}

void Scene::SilkTextCentered(std::string text, Vec2 c, double height, int rotation)
{
    double w = TextWidth(text, height);
    // Turns the centre into the text's starting corner. At 90 degrees the text starts at the
    // bottom, as y grows downwards; any rotation other than 0 or 90 starts at the top.
    Vec2 pos = rotation == 0    ? Vec2{c.x - w / 2, c.y - height / 2}
               : rotation == 90 ? Vec2{c.x - height / 2, c.y + w / 2}
                                : Vec2{c.x - height / 2, c.y - w / 2};
    SilkText(std::move(text), pos, height, rotation);
}

void Scene::SilkLine(Vec2 a, Vec2 b, double width)
{
    silk.push_back([this, a, b, width] {
        auto m = mat::Silk();
        cv.Paint(
            Grown(BoundsOf({a, b}), width), [&](Vec2 p) { return SdSegment(p, a, b, width / 2); },
            [&](size_t i, Vec2 p, double depth) {
                Material mm = m;
                mm.albedo = Scaled(m.albedo, 0.9f + 0.1f * ValueNoise(p.x * 30, p.y * 30, 3));
                cv.Set(i, mm);
                cv.z[i] += 0.02f * SoftEdge(depth, 0.03);
            });
    });
}

void Scene::SilkDashed(const std::vector<Vec2>& pts, double dash, double width)
{
    for (size_t k = 0; k + 1 < pts.size(); ++k) {
        Vec2 a = pts[k], b = pts[k + 1];
        double len = Length(b - a);
        Vec2 dir = (b - a) * (1 / len);
        // Gaps are as long as dashes, and the last dash is cut at the corner: 4.5 mm with a 1 mm
        // dash gives 0 to 1, 2 to 3 and 4 to 4.5. The pattern restarts on each segment. The dash
        // must be positive or the loop would not advance.
        for (double t = 0; t < len; t += 2 * dash)
            SilkLine(a + dir * t, a + dir * std::min(len, t + dash), width);
    }
}

std::vector<Vec2> Chamfered(const std::vector<Vec2>& pts, double cut)
{
    std::vector<Vec2> out;
    if (pts.empty())
        return out;
    out.push_back(pts.front());
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        Vec2 a = pts[i - 1], p = pts[i], b = pts[i + 1];
        double la = Length(p - a), lb = Length(b - p);
        if (la < 1e-6 || lb < 1e-6)
            continue;
        Vec2 da = (p - a) * (1 / la), db = (b - p) * (1 / lb);
        // Only right angles are cut; other bends stay as they are. Limiting the cut to half of
        // each leg keeps the cuts at both ends of a short leg from overlapping: legs of 2 and 10
        // mm with a cut of 3 give 1 mm.
        if (std::abs(Dot(da, db)) < 0.01) {
            double c = std::min({cut, la / 2, lb / 2});
            out.push_back(p - da * c);
            out.push_back(p + db * c);
        } else {
            out.push_back(p);
        }
    }
    out.push_back(pts.back());
    return out;
}

// ---------------------------------------------------------------------------

// Gull-wing lead: flat shoulder leaving the body, a bend down, and a foot on the pad.
void DrawLead(Canvas& cv, Vec2 root, Vec2 dir, double len, double width, double rootZ, const Material& m)
{
    Vec2 perp{-dir.y, dir.x};
    Vec2 tip = root + dir * len;
    cv.Paint(
        Grown(BoundsOf({root, tip}), width),
        [&](Vec2 p) {
            // dir must have unit length, since its projection is compared directly with len and
            // width in millimetres.
            Vec2 q = p - root;
            double u = Dot(q, dir), v = Dot(q, perp);
            return std::max(std::abs(v) - width / 2, std::max(-u, u - len));
        },
        [&](size_t i, Vec2 p, double depth) {
            double u = Dot(p - root, dir) / len;
            double zt;
            if (u < 0.3) {
                zt = rootZ;
            } else if (u < 0.62) {
                double t = (u - 0.3) / 0.32;
                // A half cosine joins shoulder and foot without a kink. Halfway down the bend, a
                // root height of 1 gives 0.56.
                zt = rootZ + (0.12 - rootZ) * (0.5 - 0.5 * std::cos(t * 3.14159));
            } else {
                zt = 0.12;
            }
            float h = static_cast<float>(zt + 0.12 * RoundEdge(depth, width * 0.45));
            cv.Set(i, m);
            cv.z[i] = std::max(cv.z[i], h);
        });
}

// Solder meniscus on a pad, higher on the side facing `towards`.
void DrawSolder(Canvas& cv, Vec2 c, Vec2 half, double height, Vec2 towards)
{
    Material m = mat::Tin();
    m.gloss = 0.8f;
    m.albedo = FromSrgb(232, 232, 234);
    cv.Paint(
        Around(c, half.x, half.y), [&](Vec2 p) { return SdBox(p, c, half, std::min(half.x, half.y) * 0.6); },
        [&](size_t i, Vec2 p, double depth) {
            Vec2 q = p - c;
            // Position along `towards`, scaled to 0 at the far edge and 1 at the facing edge; its
            // length cancels out, but it must not be zero. At the centre the value is 0.5, so the
            // solder gets 0.35 + 0.65 * 0.25, about 0.51 of its height.
            double along = (Dot(q, towards) / (std::abs(towards.x) * half.x + std::abs(towards.y) * half.y) + 1) * 0.5;
            double h = 0.04 + height * SoftEdge(depth, 0.18) * (0.35 + 0.65 * along * along);
            cv.Set(i, m);
            cv.z[i] = std::max(cv.z[i], static_cast<float>(h));
        });
}

void DrawBody(Canvas& cv, Vec2 c, Vec2 half, double height, const Material& m, double radius, double bevel, double base)
{
    cv.Paint(
        Around(c, half.x, half.y), [&](Vec2 p) { return SdBox(p, c, half, radius); },
        [&](size_t i, Vec2 p, double depth) {
            Material mm = m;
            float n = Fbm(p.x * 6, p.y * 6, 3, 11);
            mm.albedo = Scaled(m.albedo, 0.9f + 0.2f * n);
            cv.Set(i, mm);
            // Replaces the height outright, whereas leads and solder keep the higher value, so
            // anything drawn earlier inside the outline disappears under the body.
            cv.z[i] = static_cast<float>(base + height * RoundEdge(depth, bevel));
        });
}

void DrawMarking(Canvas& cv, const std::string& text, Vec2 c, double height, RGB colour, int rotation, double weight)
{
    TextStyle st;
    st.height = height;
    st.rotation = rotation;
    st.weight = weight;
    double w = TextWidth(text, height);
    Vec2 pos = rotation == 0    ? Vec2{c.x - w / 2, c.y - height / 2}
               : rotation == 90 ? Vec2{c.x - height / 2, c.y + w / 2}
                                : Vec2{c.x - height / 2, c.y - w / 2};
    PaintText(cv, text, pos, st, [&](size_t i, Vec2, double depth) {
        float t = SoftEdge(depth, height * 0.04);
        // Only the colour is blended, so the marking keeps the height and gloss of the surface and
        // must be drawn after the body.
        cv.red[i] += (colour.r - cv.red[i]) * t;
        cv.green[i] += (colour.g - cv.green[i]) * t;
        cv.blue[i] += (colour.b - cv.blue[i]) * t;
    });
}

void DrawPinOneDot(Canvas& cv, Vec2 c, double r)
{
    cv.Paint(
        Around(c, r, r), [&](Vec2 p) { return SdCircle(p, c, r); },
        [&](size_t i, Vec2, double depth) {
            // Sinks and darkens what is already there, so the body has to be drawn first, and a
            // second call at the same spot would deepen the dot.
            cv.z[i] -= 0.06f * SoftEdge(depth, r * 0.5);
            cv.gloss[i] = 0.55f;
            cv.red[i] *= 0.8f;
            cv.green[i] *= 0.8f;
            cv.blue[i] *= 0.8f;
        });
}

} // namespace cardphoto
