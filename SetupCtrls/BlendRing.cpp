// Fast highlight ring blend. BlendRingReference.cpp holds the per-pixel
// definition; everything here gives the same bytes for alpha in [0, 1]
// (other alphas are handed to the reference).
//
// How it stays exact while skipping work:
//  * Positions: u, v and d come from the rules in BlendRingRules.h, shared
//    with the reference. u*u does not depend on the row, so it is worked
//    out once per column (kept in a fixed-size table; wider pictures
//    recompute it). The vector code adds v*v in double and converts once,
//    checking every sum for a float tie and settling those exactly as
//    DistanceSquared does.
//  * Rows: the pixels with d < 1 form one run of columns, and so do those of
//    the inner disc. u(x) never decreases with x and every rounding after it
//    is monotonic, so d only falls while u < 0 and only rises once u >= 0.
//    The run ends are searched for with the reference's d, so they are
//    exact.
//  * Disc: one weight for all its pixels, so each channel's result depends
//    on the old byte alone: a 256-entry table per call, filled with the
//    reference's double arithmetic. With AVX2 the lookups are replaced by
//    (v * mul + add) >> 24, but only once that formula has been checked to
//    give all 256 entries.
//  * Ring band: 4 (SSE2) or 8 (AVX2) pixels at a time. The weights use the
//    reference's float operations lane by lane: separate mul and add (the
//    file must be built with -ffp-contract=off and without fast-math; the
//    AVX2 code does not enable FMA) and sqrtps, which is correctly rounded.
//    The blend is first done in float: old*w, tint*k and their sum rounded
//    to float are each off by at most 2^-17 (k and w lie in [0, 1], so all
//    stay below 256), which puts the float sum within 2^-15 of the double
//    sum the definition rounds. When the float sum is more than 2^-14 away
//    from every half-integer, both round to the same integer. Otherwise
//    (ties such as 202.5 among them) the vector is redone in double, like
//    the reference; cvtpd2dq rounds like nearbyint. All of this takes the
//    default rounding mode (to nearest, ties to even) for granted.
//  * Lanes outside the ellipse are masked off, so a vector may overhang its
//    run; the last vector of a run is moved left and masks the lanes done
//    already, so nothing past column maxX is ever read or written.
//  * AVX2 is picked at run time; SSE2 is the x86-64 baseline; other
//    processors use the scalar loop over the runs.

#include "SetupCtrls/BlendRing.h"
#include "SetupCtrls/BlendRingRules.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(_M_X64) || (defined(__i386__) && defined(__SSE2__))
#define BLENDRING_X86 1
#include <immintrin.h>
#else
#define BLENDRING_X86 0
#endif

#if BLENDRING_X86 && defined(__GNUC__)
#define BLENDRING_AVX2 1
#define BLENDRING_TARGET_AVX2 __attribute__((target("avx2")))
#else
#define BLENDRING_AVX2 0
#endif

namespace BlendRingDetail {
namespace {

// A float blend this close to a half-integer is redone in double.
constexpr float kSafeRounding = 0.5f - 0x1p-14f;

struct Params {
    float sx;
    float alpha;
    bool whiteCore;
    double tint[3]; // blue, green, red: the byte order of a pixel
    float tintF[3];
    bool tinted[3];     // tint != 0; otherwise old*w + 0*k is just old*w
    float discK, discW; // the weights of every disc pixel
};

// The disc's result for each old byte value, already moved to its channel's
// byte. When `linear`, also value[c][v] == ((v * mul + add[c]) >> 24) << 8c
// for every v, checked by trying all of them.
struct DiscTable {
    std::uint32_t value[3][256];
    bool linear;
    std::uint32_t mul;
    std::uint32_t add[3];
};

// Column runs of one row: [ringBegin, discBegin) and [discEnd, ringEnd) are
// the ring band, [discBegin, discEnd) the inner disc, all else is untouched.
struct RowRuns {
    int ringBegin, discBegin, discEnd, ringEnd;
};

// u*u of each column. Looked up when the picture is no wider than the table
// (which has a fixed size: the blend allocates nothing), else recomputed.
struct ColumnSquares {
    static constexpr int kCapacity = 1024;

    const double* table; // nullptr: recompute
    float sx;

    double operator()(int x) const { return table ? table[x] : Square(Position(x, sx)); }
};

// vv is the row's v*v, exact in double.
inline float DistSq(int x, const ColumnSquares& squares, double vv) { return DistanceSquared(squares(x), vv); }

// First index in [lo, hi) where pred holds, pred being false then true.
// The guess is meant to be the index just before it: then three independent
// evaluations settle it; otherwise it is bisected.
template <class Pred>
int FirstTrue(int lo, int hi, int guess, Pred pred)
{
    if (guess > lo && guess + 1 < hi) {
        const bool before = pred(guess - 1), at = pred(guess), after = pred(guess + 1);
        if (!before & after)
            return guess + !at;
    }
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (pred(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// First column with u >= 0: d falls before it and rises from there on.
int FindCentre(int width, float sx)
{
    return FirstTrue(0, width, (width - 1) / 2, [&](int x) { return Position(x, sx) >= 0.0f; });
}

RowRuns FindRuns(int width, int centre, const ColumnSquares& squares, float halfWidth, double vv)
{
    // The boundaries lie near (1 -+ sqrt(limit - vv)) * maxX/2; only the
    // float predicates below decide them.
    auto guess = [&](float reach, float side) { return int((1.0f + side * reach) * halfWidth); };
    RowRuns r;
    const float ring = std::sqrt(float(1.0 - vv));
    r.ringBegin = FirstTrue(0, centre, guess(ring, -1), [&](int x) { return DistSq(x, squares, vv) < 1.0f; });
    r.ringEnd = FirstTrue(centre, width, guess(ring, 1), [&](int x) { return !(DistSq(x, squares, vv) < 1.0f); });
    if (!(vv < kInnerDisc)) { // d >= v*v: no disc in this row
        r.discBegin = r.discEnd = centre;
        return r;
    }
    const float disc = std::sqrt(float(kInnerDisc - vv));
    r.discBegin =
        FirstTrue(r.ringBegin, centre, guess(disc, -1), [&](int x) { return DistSq(x, squares, vv) < kInnerDisc; });
    r.discEnd =
        FirstTrue(centre, r.ringEnd, guess(disc, 1), [&](int x) { return !(DistSq(x, squares, vv) < kInnerDisc); });
    return r;
}

// ---------------------------------------------------------------- scalar

// Adding 2^52 to 0 <= s < 2^52 rounds it to an integer the way nearbyint
// does, without a library call.
inline std::uint32_t Mix(std::uint32_t old, double tint, float w, float k)
{
    const double s = double(old) * double(w) + tint * double(k);
    return std::uint32_t((s + 0x1p52) - 0x1p52);
}

void FillDiscScalar(const Params& prm, DiscTable& table)
{
    for (int c = 0; c < 3; ++c)
        for (std::uint32_t v = 0; v < 256; ++v)
            table.value[c][v] = Mix(v, prm.tint[c], prm.discW, prm.discK) << (8 * c);
    table.linear = false;
}

// The tables and the vector code read a pixel as one word, blue in the low byte.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "pixels are read as little-endian words"
#endif

inline std::uint32_t LoadPixel(const std::uint8_t* p)
{
    std::uint32_t px;
    std::memcpy(&px, p, 4);
    return px;
}

inline void StorePixel(std::uint8_t* p, std::uint32_t px) { std::memcpy(p, &px, 4); }

void DiscScalar(std::uint8_t* row, int begin, int end, const DiscTable& table)
{
    for (int x = begin; x < end; ++x) {
        std::uint8_t* p = row + 4 * std::ptrdiff_t(x);
        const std::uint32_t px = LoadPixel(p);
        StorePixel(p, (px & 0xFF000000u) | table.value[0][px & 0xFF] | table.value[1][(px >> 8) & 0xFF] |
                          table.value[2][(px >> 16) & 0xFF]);
    }
}

void RingPixelScalar(std::uint8_t* p, int x, const ColumnSquares& squares, double vv, const Params& prm)
{
    const float r = std::sqrt(DistSq(x, squares, vv));
    float k = 1.0f - 8.0f * std::fabs(r - 0.875f);
    if (prm.whiteCore) {
        k = 2.0f * k;
        if (k > 1.0f) {
            p[0] = p[1] = p[2] = 255;
            p[3] = 0;
            k = 2.0f - k;
        }
    }
    k = k * prm.alpha;
    const float w = 1.0f - k;
    for (int c = 0; c < 3; ++c)
        p[c] = std::uint8_t(Mix(p[c], prm.tint[c], w, k));
}

// The whole inside of a row, one pixel at a time.
void RowScalar(std::uint8_t* row, const RowRuns& runs, const ColumnSquares& squares, double vv, const Params& prm,
               const DiscTable& table)
{
    for (int x = runs.ringBegin; x < runs.discBegin; ++x)
        RingPixelScalar(row + 4 * std::ptrdiff_t(x), x, squares, vv, prm);
    DiscScalar(row, runs.discBegin, runs.discEnd, table);
    for (int x = runs.discEnd; x < runs.ringEnd; ++x)
        RingPixelScalar(row + 4 * std::ptrdiff_t(x), x, squares, vv, prm);
}

struct ScalarKernel {
    static constexpr int kLanes = 1;

    const Params& prm;
    DiscTable& table;
    const ColumnSquares& squares;

    void FillDisc() const { FillDiscScalar(prm, table); }
};

// ---------------------------------------------------------------- SSE2

#if BLENDRING_X86
// 4 pixels: float lanes, and two halves of 2 doubles when the float blend
// is too close to call.
struct Sse2Kernel {
    static constexpr int kLanes = 4;

    const Params& prm;
    DiscTable& table;
    const ColumnSquares& squares;

    static __m128i Select(__m128i mask, __m128i a, __m128i b) // mask ? a : b
    {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    }
    static __m128 Select(__m128 mask, __m128 a, __m128 b)
    {
        return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
    }
    template <int C>
    static __m128i Byte(__m128i px)
    {
        return _mm_and_si128(_mm_srli_epi32(px, 8 * C), _mm_set1_epi32(0xFF));
    }

    // round(v*w + tint*k) in float; dev collects |sum - result| per lane.
    template <int C>
    __m128i ChannelFloat(__m128i src, __m128 w, __m128 k, __m128& dev) const
    {
        __m128 s = _mm_mul_ps(_mm_cvtepi32_ps(Byte<C>(src)), w);
        if (prm.tinted[C])
            s = _mm_add_ps(s, _mm_mul_ps(_mm_set1_ps(prm.tintF[C]), k));
        const __m128i n = _mm_cvtps_epi32(s);
        dev = _mm_max_ps(dev, _mm_andnot_ps(_mm_set1_ps(-0.0f), _mm_sub_ps(s, _mm_cvtepi32_ps(n))));
        return _mm_slli_epi32(n, 8 * C);
    }

    // The reference's double arithmetic.
    template <int C>
    __m128i ChannelDouble(__m128i src, __m128 w, __m128 k) const
    {
        const __m128i v = Byte<C>(src);
        __m128d lo = _mm_mul_pd(_mm_cvtepi32_pd(v), _mm_cvtps_pd(w));
        __m128d hi = _mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(v, _MM_SHUFFLE(3, 2, 3, 2))),
                                _mm_cvtps_pd(_mm_movehl_ps(w, w)));
        if (prm.tinted[C]) {
            const __m128d t = _mm_set1_pd(prm.tint[C]);
            lo = _mm_add_pd(lo, _mm_mul_pd(t, _mm_cvtps_pd(k)));
            hi = _mm_add_pd(hi, _mm_mul_pd(t, _mm_cvtps_pd(_mm_movehl_ps(k, k))));
        }
        return _mm_slli_epi32(_mm_unpacklo_epi64(_mm_cvtpd_epi32(lo), _mm_cvtpd_epi32(hi)), 8 * C);
    }

    static __m128d SquaredPosition(__m128i col, __m128d sx)
    {
        const __m128d u =
            _mm_cvtps_pd(_mm_cvtpd_ps(_mm_sub_pd(_mm_mul_pd(_mm_cvtepi32_pd(col), sx), _mm_set1_pd(1.0))));
        return _mm_mul_pd(u, u);
    }

    // uu + vv as DistanceSquared leaves it before the conversion to float.
    [[gnu::always_inline]] static __m128d SumOffTies(__m128d uu, __m128d vv)
    {
        const __m128d s = _mm_add_pd(uu, vv);
        const __m128i low = _mm_cmpeq_epi32(_mm_and_si128(_mm_castpd_si128(s), _mm_set1_epi64x(0x1FFFFFFF)),
                                            _mm_set1_epi64x(0x10000000));
        const __m128i tie = _mm_shuffle_epi32(low, _MM_SHUFFLE(2, 2, 0, 0)); // the low half of each double decides
        if (_mm_movemask_pd(_mm_castsi128_pd(tie)) == 0) [[likely]]
            return s;
        const __m128d vvPart = _mm_sub_pd(s, uu);
        const __m128d error = _mm_add_pd(_mm_sub_pd(uu, _mm_sub_pd(s, vvPart)), _mm_sub_pd(vv, vvPart));
        const __m128d zero = _mm_setzero_pd();
        const __m128i step = _mm_sub_epi64(_mm_castpd_si128(_mm_cmplt_pd(error, zero)),
                                           _mm_castpd_si128(_mm_cmpgt_pd(error, zero))); // +1, -1 or 0
        return _mm_castsi128_pd(_mm_add_epi64(_mm_castpd_si128(s), _mm_and_si128(tie, step)));
    }

    // d of columns start..start+3, exactly as DistSq gives it.
    [[gnu::always_inline]] __m128 DistSqs(int start, double rowVv) const
    {
        __m128d lo, hi;
        if (squares.table) {
            lo = _mm_loadu_pd(squares.table + start);
            hi = _mm_loadu_pd(squares.table + start + 2);
        } else {
            const __m128i col = _mm_add_epi32(_mm_set1_epi32(start), _mm_setr_epi32(0, 1, 2, 3));
            lo = SquaredPosition(col, _mm_set1_pd(prm.sx));
            hi = SquaredPosition(_mm_unpackhi_epi64(col, col), _mm_set1_pd(prm.sx));
        }
        const __m128d vv = _mm_set1_pd(rowVv);
        return _mm_movelh_ps(_mm_cvtpd_ps(SumOffTies(lo, vv)), _mm_cvtpd_ps(SumOffTies(hi, vv)));
    }

    // Pixels start..start+3; lanes below firstLane are left as they are.
    void Ring(std::uint8_t* row, int start, int firstLane, double rowVv) const
    {
        const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
        const __m128 d = DistSqs(start, rowVv);
        const __m128 inside = _mm_and_ps(_mm_cmplt_ps(d, _mm_set1_ps(1.0f)),
                                         _mm_castsi128_ps(_mm_cmpgt_epi32(lane, _mm_set1_epi32(firstLane - 1))));
        const __m128 disc = _mm_cmplt_ps(d, _mm_set1_ps(kInnerDisc));

        const __m128 r = _mm_sqrt_ps(d);
        const __m128 dist = _mm_andnot_ps(_mm_set1_ps(-0.0f), _mm_sub_ps(r, _mm_set1_ps(0.875f)));
        __m128 k = _mm_sub_ps(_mm_set1_ps(1.0f), _mm_mul_ps(_mm_set1_ps(8.0f), dist));
        __m128 white = _mm_setzero_ps();
        if (prm.whiteCore) {
            k = _mm_mul_ps(_mm_set1_ps(2.0f), k);
            white = _mm_andnot_ps(disc, _mm_and_ps(inside, _mm_cmpgt_ps(k, _mm_set1_ps(1.0f))));
            k = Select(white, _mm_sub_ps(_mm_set1_ps(2.0f), k), k);
        }
        k = Select(disc, _mm_set1_ps(kDiscWeight), k);
        k = _mm_mul_ps(k, _mm_set1_ps(prm.alpha));
        const __m128 w = _mm_sub_ps(_mm_set1_ps(1.0f), k);

        std::uint8_t* p = row + 4 * std::ptrdiff_t(start);
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i src = Select(_mm_castps_si128(white), _mm_set1_epi32(0x00FFFFFF), old);
        const __m128i fourth = _mm_and_si128(src, _mm_set1_epi32(std::int32_t(0xFF000000u)));
        __m128 dev = _mm_setzero_ps();
        __m128i res = _mm_or_si128(_mm_or_si128(fourth, ChannelFloat<0>(src, w, k, dev)),
                                   _mm_or_si128(ChannelFloat<1>(src, w, k, dev), ChannelFloat<2>(src, w, k, dev)));
        if (_mm_movemask_ps(_mm_and_ps(inside, _mm_cmpgt_ps(dev, _mm_set1_ps(kSafeRounding)))) != 0)
            res = _mm_or_si128(_mm_or_si128(fourth, ChannelDouble<0>(src, w, k)),
                               _mm_or_si128(ChannelDouble<1>(src, w, k), ChannelDouble<2>(src, w, k)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), Select(_mm_castps_si128(inside), res, old));
    }

    void Disc(std::uint8_t* row, int begin, int end) const { DiscScalar(row, begin, end, table); }

    // The disc table by the double arithmetic above, four byte values at a time.
    void FillDisc() const
    {
        const __m128 k = _mm_set1_ps(prm.discK), w = _mm_set1_ps(prm.discW);
        for (int v = 0; v < 256; v += 4) {
            const __m128i src =
                _mm_add_epi32(_mm_set1_epi32(v * 0x010101), _mm_setr_epi32(0, 0x010101, 0x020202, 0x030303));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&table.value[0][v]), ChannelDouble<0>(src, w, k));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&table.value[1][v]), ChannelDouble<1>(src, w, k));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&table.value[2][v]), ChannelDouble<2>(src, w, k));
        }
        table.linear = false;
    }
};
#endif

// ---------------------------------------------------------------- AVX2

#if BLENDRING_AVX2
// 8 pixels: float lanes, and two halves of 4 doubles when the float blend
// is too close to call. Short leftovers of a run go to the 4-pixel code.
struct Avx2Kernel {
    static constexpr int kLanes = 8;

    const Params& prm;
    DiscTable& table;
    const ColumnSquares& squares;
    Sse2Kernel narrow{prm, table, squares};

    BLENDRING_TARGET_AVX2 static __m256i Load(const void* p)
    {
        return _mm256_loadu_si256(static_cast<const __m256i*>(p));
    }

    template <int C>
    BLENDRING_TARGET_AVX2 static __m256i Byte(__m256i px)
    {
        return _mm256_and_si256(_mm256_srli_epi32(px, 8 * C), _mm256_set1_epi32(0xFF));
    }

    template <int C>
    BLENDRING_TARGET_AVX2 __m256i ChannelFloat(__m256i src, __m256 w, __m256 k, __m256& dev) const
    {
        __m256 s = _mm256_mul_ps(_mm256_cvtepi32_ps(Byte<C>(src)), w);
        if (prm.tinted[C])
            s = _mm256_add_ps(s, _mm256_mul_ps(_mm256_set1_ps(prm.tintF[C]), k));
        const __m256i n = _mm256_cvtps_epi32(s);
        dev = _mm256_max_ps(dev, _mm256_andnot_ps(_mm256_set1_ps(-0.0f), _mm256_sub_ps(s, _mm256_cvtepi32_ps(n))));
        return _mm256_slli_epi32(n, 8 * C);
    }

    template <int C>
    BLENDRING_TARGET_AVX2 __m256i ChannelDouble(__m256i src, __m256 w, __m256 k) const
    {
        const __m256i v = Byte<C>(src);
        __m256d lo =
            _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(v)), _mm256_cvtps_pd(_mm256_castps256_ps128(w)));
        __m256d hi = _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(v, 1)),
                                   _mm256_cvtps_pd(_mm256_extractf128_ps(w, 1)));
        if (prm.tinted[C]) {
            const __m256d t = _mm256_set1_pd(prm.tint[C]);
            lo = _mm256_add_pd(lo, _mm256_mul_pd(t, _mm256_cvtps_pd(_mm256_castps256_ps128(k))));
            hi = _mm256_add_pd(hi, _mm256_mul_pd(t, _mm256_cvtps_pd(_mm256_extractf128_ps(k, 1))));
        }
        return _mm256_slli_epi32(_mm256_set_m128i(_mm256_cvtpd_epi32(hi), _mm256_cvtpd_epi32(lo)), 8 * C);
    }

    BLENDRING_TARGET_AVX2 static __m256d SquaredPosition(__m128i col, __m256d sx)
    {
        const __m256d u = _mm256_cvtps_pd(
            _mm256_cvtpd_ps(_mm256_sub_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(col), sx), _mm256_set1_pd(1.0))));
        return _mm256_mul_pd(u, u);
    }

    // As Sse2Kernel::SumOffTies.
    [[gnu::always_inline]] BLENDRING_TARGET_AVX2 static __m256d SumOffTies(__m256d uu, __m256d vv)
    {
        const __m256d s = _mm256_add_pd(uu, vv);
        const __m256i tie = _mm256_cmpeq_epi64(_mm256_and_si256(_mm256_castpd_si256(s), _mm256_set1_epi64x(0x1FFFFFFF)),
                                               _mm256_set1_epi64x(0x10000000));
        if (_mm256_testz_si256(tie, tie)) [[likely]]
            return s;
        const __m256d vvPart = _mm256_sub_pd(s, uu);
        const __m256d error = _mm256_add_pd(_mm256_sub_pd(uu, _mm256_sub_pd(s, vvPart)), _mm256_sub_pd(vv, vvPart));
        const __m256d zero = _mm256_setzero_pd();
        const __m256i step = _mm256_sub_epi64(_mm256_castpd_si256(_mm256_cmp_pd(error, zero, _CMP_LT_OQ)),
                                              _mm256_castpd_si256(_mm256_cmp_pd(error, zero, _CMP_GT_OQ)));
        return _mm256_castsi256_pd(_mm256_add_epi64(_mm256_castpd_si256(s), _mm256_and_si256(tie, step)));
    }

    // d of columns start..start+7, exactly as DistSq gives it.
    [[gnu::always_inline]] BLENDRING_TARGET_AVX2 __m256 DistSqs(int start, double rowVv) const
    {
        __m256d lo, hi;
        if (squares.table) {
            lo = _mm256_loadu_pd(squares.table + start);
            hi = _mm256_loadu_pd(squares.table + start + 4);
        } else {
            const __m128i col = _mm_add_epi32(_mm_set1_epi32(start), _mm_setr_epi32(0, 1, 2, 3));
            lo = SquaredPosition(col, _mm256_set1_pd(prm.sx));
            hi = SquaredPosition(_mm_add_epi32(col, _mm_set1_epi32(4)), _mm256_set1_pd(prm.sx));
        }
        const __m256d vv = _mm256_set1_pd(rowVv);
        return _mm256_set_m128(_mm256_cvtpd_ps(SumOffTies(hi, vv)), _mm256_cvtpd_ps(SumOffTies(lo, vv)));
    }

    // Pixels start..start+7; lanes below firstLane are left as they are.
    BLENDRING_TARGET_AVX2 void Ring(std::uint8_t* row, int start, int firstLane, double rowVv) const
    {
        const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const __m256 d = DistSqs(start, rowVv);
        const __m256 inside =
            _mm256_and_ps(_mm256_cmp_ps(d, _mm256_set1_ps(1.0f), _CMP_LT_OQ),
                          _mm256_castsi256_ps(_mm256_cmpgt_epi32(lane, _mm256_set1_epi32(firstLane - 1))));
        const __m256 disc = _mm256_cmp_ps(d, _mm256_set1_ps(kInnerDisc), _CMP_LT_OQ);

        const __m256 r = _mm256_sqrt_ps(d);
        const __m256 dist = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), _mm256_sub_ps(r, _mm256_set1_ps(0.875f)));
        __m256 k = _mm256_sub_ps(_mm256_set1_ps(1.0f), _mm256_mul_ps(_mm256_set1_ps(8.0f), dist));
        __m256 white = _mm256_setzero_ps();
        if (prm.whiteCore) {
            k = _mm256_mul_ps(_mm256_set1_ps(2.0f), k);
            white = _mm256_andnot_ps(disc, _mm256_and_ps(inside, _mm256_cmp_ps(k, _mm256_set1_ps(1.0f), _CMP_GT_OQ)));
            k = _mm256_blendv_ps(k, _mm256_sub_ps(_mm256_set1_ps(2.0f), k), white);
        }
        k = _mm256_blendv_ps(k, _mm256_set1_ps(kDiscWeight), disc);
        k = _mm256_mul_ps(k, _mm256_set1_ps(prm.alpha));
        const __m256 w = _mm256_sub_ps(_mm256_set1_ps(1.0f), k);

        std::uint8_t* p = row + 4 * std::ptrdiff_t(start);
        const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i src = _mm256_blendv_epi8(old, _mm256_set1_epi32(0x00FFFFFF), _mm256_castps_si256(white));
        const __m256i fourth = _mm256_and_si256(src, _mm256_set1_epi32(std::int32_t(0xFF000000u)));
        __m256 dev = _mm256_setzero_ps();
        __m256i res =
            _mm256_or_si256(_mm256_or_si256(fourth, ChannelFloat<0>(src, w, k, dev)),
                            _mm256_or_si256(ChannelFloat<1>(src, w, k, dev), ChannelFloat<2>(src, w, k, dev)));
        const __m256 close = _mm256_and_ps(inside, _mm256_cmp_ps(dev, _mm256_set1_ps(kSafeRounding), _CMP_GT_OQ));
        if (_mm256_movemask_ps(close) != 0)
            res = _mm256_or_si256(_mm256_or_si256(fourth, ChannelDouble<0>(src, w, k)),
                                  _mm256_or_si256(ChannelDouble<1>(src, w, k), ChannelDouble<2>(src, w, k)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_blendv_epi8(old, res, _mm256_castps_si256(inside)));
    }

    template <int C>
    BLENDRING_TARGET_AVX2 __m256i ChannelLinear(__m256i px) const
    {
        const __m256i t = _mm256_add_epi32(_mm256_mullo_epi32(Byte<C>(px), _mm256_set1_epi32(std::int32_t(table.mul))),
                                           _mm256_set1_epi32(std::int32_t(table.add[C])));
        return _mm256_slli_epi32(_mm256_srli_epi32(t, 24), 8 * C);
    }

    BLENDRING_TARGET_AVX2 __m256i DiscLinear(__m256i old) const
    {
        const __m256i fourth = _mm256_and_si256(old, _mm256_set1_epi32(std::int32_t(0xFF000000u)));
        return _mm256_or_si256(_mm256_or_si256(fourth, ChannelLinear<0>(old)),
                               _mm256_or_si256(ChannelLinear<1>(old), ChannelLinear<2>(old)));
    }

    // [begin, end) lies inside the disc.
    BLENDRING_TARGET_AVX2 void Disc(std::uint8_t* row, int begin, int end) const
    {
        if (!table.linear) {
            DiscScalar(row, begin, end, table);
            return;
        }
        int x = begin;
        for (; x + 8 <= end; x += 8) {
            std::uint8_t* p = row + 4 * std::ptrdiff_t(x);
            const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), DiscLinear(old));
        }
        if (x < end) { // one more vector, ending at `end` if the row allows, changing only [x, end)
            const int start = std::max(end - 8, 0);
            const __m256i col = _mm256_add_epi32(_mm256_set1_epi32(start), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
            const __m256i keep = _mm256_or_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(x), col),
                                                 _mm256_cmpgt_epi32(col, _mm256_set1_epi32(end - 1)));
            std::uint8_t* p = row + 4 * std::ptrdiff_t(start);
            const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_blendv_epi8(DiscLinear(old), old, keep));
        }
    }

    // The disc table by the double arithmetic above, eight byte values at a
    // time; then the formula for it. In exact arithmetic, with w * 2^24 a
    // whole number (w >= 0.84) and add = ceil((tint*k + 0.5) * 2^24),
    // (v*mul + add) >> 24 is v*w + tint*k rounded half up, so it differs
    // from the table only where the double sum is a tie or was itself
    // rounded. Comparing all 256 values settles it.
    BLENDRING_TARGET_AVX2 void FillDisc() const
    {
        const __m256 k = _mm256_set1_ps(prm.discK), w = _mm256_set1_ps(prm.discW);
        const __m256i step = _mm256_setr_epi32(0, 0x010101, 0x020202, 0x030303, 0x040404, 0x050505, 0x060606, 0x070707);
        for (int v = 0; v < 256; v += 8) {
            const __m256i src = _mm256_add_epi32(_mm256_set1_epi32(v * 0x010101), step);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(&table.value[0][v]), ChannelDouble<0>(src, w, k));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(&table.value[1][v]), ChannelDouble<1>(src, w, k));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(&table.value[2][v]), ChannelDouble<2>(src, w, k));
        }

        table.linear = false;
        const double mul = double(prm.discW) * 0x1p24;
        if (!(mul == std::floor(mul) && mul <= 0x1p24))
            return;
        table.mul = std::uint32_t(mul);
        for (int c = 0; c < 3; ++c) {
            const double add = std::ceil(prm.tint[c] * double(prm.discK) * 0x1p24 + 0x1p23);
            if (!(add < 0x1p32))
                return;
            table.add[c] = std::uint32_t(add);
        }
        __m256i differ = _mm256_setzero_si256();
        for (int v = 0; v < 256; v += 8) {
            const __m256i src = _mm256_add_epi32(_mm256_set1_epi32(v * 0x010101), step);
            const __m256i tableRow = _mm256_or_si256(
                _mm256_or_si256(Load(&table.value[0][v]), Load(&table.value[1][v])), Load(&table.value[2][v]));
            differ = _mm256_or_si256(differ, _mm256_xor_si256(tableRow, DiscLinear(src)));
        }
        table.linear = _mm256_testz_si256(differ, differ) != 0;
    }
};
#endif

// ---------------------------------------------------------------- rows

// Ring vectors over [from, to), the last one moved left to end at `to`
// (masking the lanes already done) unless that would leave the row; then it
// runs on past `to`, where its own masks decide. Returns the first column
// not yet done.
template <class Kernel>
[[gnu::always_inline]] inline int RingRun(const Kernel& kernel, std::uint8_t* row, int from, int to, double vv)
{
    constexpr int N = Kernel::kLanes;
    int x = from;
    for (; x + N <= to; x += N)
        kernel.Ring(row, x, 0, vv);
    if (x < to) {
        if constexpr (N == 8) {
            if (to - x <= 4) { // half a vector will do
                const int start = std::max(to - 4, 0);
                kernel.narrow.Ring(row, start, x - start, vv);
                return start + 4;
            }
        }
        const int start = std::max(to - N, 0);
        kernel.Ring(row, start, x - start, vv);
        x = start + N;
    }
    return x;
}

template <class Kernel>
[[gnu::always_inline]] inline void Rows(std::uint8_t* firstRow, std::ptrdiff_t rowStride, int maxX, int maxY, float sy,
                                        const Params& prm)
{
    const int width = maxX + 1;
    alignas(32) double squareTable[ColumnSquares::kCapacity];
    const ColumnSquares squares{width <= ColumnSquares::kCapacity ? squareTable : nullptr, prm.sx};
    if (squares.table)
        for (int x = 0; x < width; ++x)
            squareTable[x] = Square(Position(x, prm.sx));
    DiscTable table;
    const Kernel kernel{prm, table, squares};
    kernel.FillDisc();
    const int centre = FindCentre(width, prm.sx);
    const float halfWidth = 0.5f * float(maxX);
    for (int y = 0; y <= maxY; ++y) {
        const double vv = Square(Position(y, sy));
        if (!(vv < 1.0)) // d >= v*v for every column
            continue;
        std::uint8_t* row = firstRow + std::ptrdiff_t(y) * rowStride;
        const RowRuns runs = FindRuns(width, centre, squares, halfWidth, vv);
        if constexpr (Kernel::kLanes == 1) {
            RowScalar(row, runs, squares, vv, prm, table);
        } else {
            if (width < Kernel::kLanes) { // a vector would leave the row
                RowScalar(row, runs, squares, vv, prm, table);
                continue;
            }
            int x = RingRun(kernel, row, runs.ringBegin, runs.discBegin, vv);
            if (x < runs.discEnd) {
                kernel.Disc(row, x, runs.discEnd);
                x = runs.discEnd;
            }
            RingRun(kernel, row, x, runs.ringEnd, vv);
        }
    }
}

// Everything is inlined into this target("avx2") function, the generic row
// loop included, so the AVX2 code is all compiled for AVX2.
#if BLENDRING_AVX2
[[gnu::flatten]] BLENDRING_TARGET_AVX2 void RowsAvx2(std::uint8_t* firstRow, std::ptrdiff_t rowStride, int maxX,
                                                     int maxY, float sy, const Params& prm)
{
    Rows<Avx2Kernel>(firstRow, rowStride, maxX, maxY, sy, prm);
}
#endif

} // namespace

bool IsSupported(Isa isa)
{
    switch (isa) {
    case Isa::Scalar: return true;
    case Isa::Sse2: return BLENDRING_X86;
    case Isa::Avx2:
#if BLENDRING_AVX2
        __builtin_cpu_init(); // in case this runs before the library's own constructors
        return __builtin_cpu_supports("avx2");
#else
        return false;
#endif
    }
    return false;
}

Isa Selected()
{
    static const Isa best = IsSupported(Isa::Avx2) ? Isa::Avx2 : IsSupported(Isa::Sse2) ? Isa::Sse2 : Isa::Scalar;
    return best;
}

void BlendRingRowsWith(Isa isa, std::uint8_t* firstRow, std::ptrdiff_t rowStride, int maxX, int maxY, float alpha,
                       std::uint32_t color, bool whiteCore)
{
    if (maxX <= 0 || maxY <= 0) // 2/0 would be infinite: leave such pictures alone
        return;
    if (!(alpha >= 0.0f && alpha <= 1.0f) || !IsSupported(isa)) {
        BlendRingReference(firstRow, rowStride, maxX, maxY, alpha, color, whiteCore);
        return;
    }
    Params prm;
    prm.sx = 2.0f / float(maxX);
    prm.alpha = alpha;
    prm.whiteCore = whiteCore;
    for (int c = 0; c < 3; ++c) {
        const std::uint32_t tint = (color >> (16 - 8 * c)) & 0xFF; // 0x00BBGGRR: blue is the high byte
        prm.tint[c] = double(tint);
        prm.tintF[c] = float(tint);
        prm.tinted[c] = tint != 0;
    }
    prm.discK = kDiscWeight * alpha;
    prm.discW = 1.0f - prm.discK;
    const float sy = 2.0f / float(maxY);
    switch (isa) {
    case Isa::Scalar: Rows<ScalarKernel>(firstRow, rowStride, maxX, maxY, sy, prm); break;
#if BLENDRING_X86
    case Isa::Sse2: Rows<Sse2Kernel>(firstRow, rowStride, maxX, maxY, sy, prm); break;
#endif
#if BLENDRING_AVX2
    case Isa::Avx2: RowsAvx2(firstRow, rowStride, maxX, maxY, sy, prm); break;
#endif
    default: break;
    }
}

} // namespace BlendRingDetail

void BlendRingRows(std::uint8_t* firstRow, std::ptrdiff_t rowStride, int maxX, int maxY, float alpha,
                   std::uint32_t color, bool whiteCore)
{
    BlendRingDetail::BlendRingRowsWith(BlendRingDetail::Selected(), firstRow, rowStride, maxX, maxY, alpha, color,
                                       whiteCore);
}
