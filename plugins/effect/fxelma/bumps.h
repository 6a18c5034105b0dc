// The bumps of the texture: round domes dropped at random centres of a map whose edges wrap
// around, each sunk by a random depth. This file holds the generator, the dome and the adding of
// runs of a dome row's heights onto rows of the map.
#pragma once
#include "../common/effectmain.h"
#include <algorithm>
#include <emmintrin.h>
#include <immintrin.h>
#include <math.h>

namespace {

// The module's own generator: seed = seed x 1103515245 + 12345, the value bits 16 to 30.
inline int NextRandom(uint32_t &seed)
{
    seed = seed * 1103515245u + 12345u;
    return (int)(seed >> 16 & 0x7FFF);
}

inline long long Wrap(long long v, long long size)
{
    long long m = v % size;
    return m < 0 ? m + size : m;
}

// What the generator's numbers mean for a radius and density: a cell holds a bump when its first
// number mod chance falls below the density, the second number mod sink giving its depth.
struct Draw {
    long long chance, density, sink;
    Draw(long long r, long long d) : chance(200 * r + 100), density(d), sink(16 * r) {}
    // Every cell a bump: no number mod chance reaches the density.
    bool Dense() const { return density >= std::min(chance, 32768LL); }
    // The deepest depth drawn, plus one.
    long long Depths() const { return std::min(sink, 32768LL); }
};

// One row of the map's bumps, cell by cell from the left: the columns and depths of those it holds
// (at most width of each); the generator goes on past the row. The count.
inline long long DrawRow(long long width, const Draw &d, uint32_t &seed, int *columns, int *depths)
{
    long long n = 0;
    for (long long column = 0; column < width; column++) {
        if (NextRandom(seed) % d.chance >= d.density)
            continue;
        columns[n] = (int)column;
        depths[n++] = (int)(NextRandom(seed) % d.sink);
    }
    return n;
}

// A cell worked as uint32 that passes the int range; no add takes one past 2^32 unseen, as every
// cell stays within the int range before an add and no add is more.
inline bool Passed(uint32_t v) { return v > (uint32_t)INT32_MAX; }

// What making a height map came to.
enum class Heights { Made, Refused, Cancelled, NoMemory };

// The height map: width x height cells (or a band of its rows, first and on, wrapping round),
// row by row, each row with pad cells on either side that take what a dome adds past the row's
// ends until they are folded back onto it (Fold), so that a dome row is added without minding the
// ends. The cells are ints; while the map is made they are worked as uint32.
class HeightMap {
public:
    HeightMap() = default;
    HeightMap(const HeightMap &) = delete;
    HeightMap &operator=(const HeightMap &) = delete;
    ~HeightMap() { free(block_); }

    // The map for bumps of radius r, or count of its rows from row first: the rows padded by r + 7
    // (what the widest dome row needs), at most half a row so that the padding is no more than the
    // map itself, when that can be had. False without memory.
    bool Open(long long width, long long height, long long r, long long first = 0, long long count = -1)
    {
        free(block_);
        width_ = width, height_ = height, first_ = first, rows_ = count < 0 ? height : count;
        pad_ = std::min(r + 7, width / 2);
        pad_ = pad_ >= 8 ? pad_ : 0;
        block_ = fx::Allocate<uint32_t>(rows_, width + 2 * pad_);
        if (!block_ && pad_)
            pad_ = 0, block_ = fx::Allocate<uint32_t>(rows_, width);
        stride_ = width + 2 * pad_;
        return block_ != NULL;
    }
    long long Width() const { return width_; }
    long long Height() const { return height_; }
    long long Pad() const { return pad_; }
    // The cells held: the band's rows and their pads.
    long long Cells() const { return rows_ * stride_; }
    // Map row y's first cell (NULL when the band leaves it out); its pads lie before it and after
    // its last.
    uint32_t *Row(long long y)
    {
        long long i = y - first_ < 0 ? y - first_ + height_ : y - first_;
        return i < rows_ ? block_ + i * stride_ + pad_ : NULL;
    }
    // Whether a dome of radius r centred on row y reaches a row the map holds.
    bool Reaches(long long y, long long r) const
    {
        if (rows_ + 2 * r >= height_)
            return true;
        long long after = y - first_ < 0 ? y - first_ + height_ : y - first_; // rows from the band's first
        return after < rows_ + r || after >= height_ - r;
    }
    // A cell of a row the map holds, both wrapped round.
    int At(long long x, long long y) const
    {
        long long i = Wrap(y - first_, height_);
        return (int)block_[i * stride_ + pad_ + Wrap(x, width_)];
    }
    // Every cell v, the pads 0.
    void Fill(uint32_t v)
    {
        for (long long i = 0; i < rows_ * stride_; i++)
            block_[i] = 0;
        for (long long i = 0; v && i < rows_; i++)
            for (long long x = 0; x < width_; x++)
                block_[i * stride_ + pad_ + x] = v;
    }
    // The pads added onto the ends of their rows, and cleared. The OR of the cells they land on.
    uint32_t Fold()
    {
        uint32_t written = 0;
        for (long long i = 0; i < rows_ && pad_; i++) {
            uint32_t *row = block_ + i * stride_ + pad_;
            for (long long k = 0; k < pad_; k++) {
                written |= row[width_ - pad_ + k] += row[k - pad_];
                written |= row[k] += row[width_ + k];
                row[k - pad_] = row[width_ + k] = 0;
            }
        }
        return written;
    }
    // Whether a cell of the rows held passes the int range.
    bool AnyPassed() const
    {
        for (long long i = 0; i < rows_; i++)
            for (long long x = 0; x < width_; x++)
                if (Passed(block_[i * stride_ + pad_ + x]))
                    return true;
        return false;
    }

private:
    uint32_t *block_ = NULL;
    long long width_ = 0, height_ = 0, first_ = 0, rows_ = 0, pad_ = 0, stride_ = 0;
};

// The domes of the bumps: 16 sqrt(r^2 - d^2), rounded, inside the radius; 0 outside. Read from a
// quarter table when one no larger than `budget` cells holds it (the dome is the same in every
// quarter), worked out each time otherwise. The domes reach 16 r, which the caller keeps within
// int range.
class Dome {
public:
    Dome() = default;
    Dome(const Dome &) = delete;
    Dome &operator=(const Dome &) = delete;
    ~Dome() { free(table_); }

    void Open(long long r, long long budget)
    {
        r_ = r;
        if ((r + 1) * (r + kPad) <= budget && (table_ = fx::Allocate<int>(r + 1, r + kPad)) != NULL)
            for (long long dy = 0; dy <= r; dy++) {
                int *row = table_ + dy * (r + kPad);
                Work(0, r + 1, dy, row);
                for (long long dx = r + 1; dx < r + kPad; dx++)
                    row[dx] = 0;
            }
    }
    long long Radius() const { return r_; }
    long long TableCells() const { return table_ ? (r_ + 1) * (r_ + kPad) : 0; }
    // The height at (dx, dy), both 0 .. r.
    long long At(long long dx, long long dy) const { return table_ ? table_[dy * (r_ + kPad) + dx] : Work(dx, dy); }
    // Row dy of the table (dx 0 .. r, then kPad - 1 heights of 0, so that eight heights may be
    // read from any dx), or NULL when the heights are worked out each time.
    const int *TableRow(long long dy) const { return table_ ? table_ + dy * (r_ + kPad) : NULL; }
    static const long long kPad = 8;
    // The widest dx of row dy whose height passes t; -1 when none does.
    long long HalfWidth(long long dy, long long t) const
    {
        if (At(0, dy) <= t)
            return -1;
        long long low = 0, high = r_; // At(low) > t >= At(high + 1)
        while (low < high) {
            long long mid = low + (high - low + 1) / 2;
            if (At(mid, dy) > t)
                low = mid;
            else
                high = mid - 1;
        }
        return low;
    }
    long long Work(long long dx, long long dy) const
    {
        long long d2 = dx * dx + dy * dy, r2 = r_ * r_, c = 0;
        if (d2 < r2)
            c = (long long)(16 * sqrt((double)(r2 - d2)) + 0.5);
        return c > 0 ? c : 0;
    }
    // The heights at dx = from .. from + n - 1 of row dy, worked out two at a time where the
    // squares are exact in doubles (the same steps as Work, so the same heights).
    void Work(long long from, long long n, long long dy, int *out) const
    {
        long long i = 0;
        if (r_ < kExactSquares) {
            const double r2 = (double)(r_ * r_ - dy * dy);
            const __m128d sixteen = _mm_set1_pd(16), half = _mm_set1_pd(0.5), zero = _mm_setzero_pd();
            for (; i + 2 <= n; i += 2) {
                double a = (double)(from + i), b = a + 1;
                __m128d x = _mm_sub_pd(_mm_set1_pd(r2), _mm_set_pd(b * b, a * a));
                __m128d inside = _mm_cmpgt_pd(x, zero);
                __m128d c = _mm_add_pd(_mm_mul_pd(_mm_sqrt_pd(_mm_and_pd(x, inside)), sixteen), half);
                __m128i h = _mm_cvttpd_epi32(_mm_and_pd(c, inside));
                out[i] = _mm_cvtsi128_si32(h), out[i + 1] = _mm_cvtsi128_si32(_mm_shuffle_epi32(h, 1));
            }
        }
        for (; i < n; i++)
            out[i] = (int)Work(from + i, dy);
    }

private:
    static const long long kExactSquares = 90000000; // r^2 below 2^53
    long long r_ = 0;
    int *table_ = NULL;
};

// The half widths of the rows of a dome above t, row after row from the middle (they only narrow).
class Edge {
public:
    Edge() = default;
    Edge(const Dome &dome, long long t) { Start(dome, t); }
    void Start(const Dome &dome, long long t) { dome_ = &dome, t_ = t, half_ = dome.HalfWidth(0, t); }
    // Row dy (each row once, from 0 up): its widest dx above t, -1 when none.
    long long Next(long long dy)
    {
        while (half_ >= 0 && dome_->At(half_, dy) <= t_)
            half_--;
        return half_;
    }

private:
    const Dome *dome_ = NULL;
    long long t_ = 0, half_ = -1;
};

inline uint32_t OrLanes(__m128i v)
{
    v = _mm_or_si128(v, _mm_shuffle_epi32(v, 0x4E));
    v = _mm_or_si128(v, _mm_shuffle_epi32(v, 0xB1));
    return (uint32_t)_mm_cvtsi128_si32(v);
}

// Adds four values v to row a, and row b when it is not NULL, from column x on; the cells written
// OR-ed into all.
inline void AddToRows(uint32_t *a, uint32_t *b, long long x, __m128i v, __m128i &all)
{
    __m128i m = _mm_add_epi32(_mm_loadu_si128((const __m128i *)(a + x)), v);
    _mm_storeu_si128((__m128i *)(a + x), m);
    all = _mm_or_si128(all, m);
    if (b) {
        m = _mm_add_epi32(_mm_loadu_si128((const __m128i *)(b + x)), v);
        _mm_storeu_si128((__m128i *)(b + x), m);
        all = _mm_or_si128(all, m);
    }
}

// Adds v[0] - off, v[step] - off, ... (n heights, step 1 or -1; off - v[...] with Minus) onto row a,
// and row b when it is not NULL, from column x on, wrapping round the rows' end; the OR of the
// cells written (a cell that passes the int range shows in its top bit).
template <bool Minus>
inline uint32_t AddRun(uint32_t *a, uint32_t *b, long long width, long long x, const int *v, long long n, int step,
                       int off)
{
    const __m128i o = _mm_set1_epi32(off);
    uint32_t written = 0;
    while (n > 0) {
        long long piece = std::min(n, width - x), k = 0;
        uint32_t *p = a + x, *q = b ? b + x : NULL;
        __m128i all = _mm_setzero_si128();
        for (; k + 4 <= piece; k += 4) {
            __m128i h = step > 0 ? _mm_loadu_si128((const __m128i *)(v + k))
                                 : _mm_shuffle_epi32(_mm_loadu_si128((const __m128i *)(v - k - 3)), 0x1B);
            AddToRows(p, q, k, Minus ? _mm_sub_epi32(o, h) : _mm_sub_epi32(h, o), all);
        }
        for (; k < piece; k++) {
            uint32_t h = (uint32_t)(Minus ? off - v[step * k] : v[step * k] - off);
            written |= p[k] += h;
            if (q)
                written |= q[k] += h;
        }
        written |= OrLanes(all);
        v += step * piece, n -= piece, x = 0;
    }
    return written;
}

// One step of a ring: four heights v, less or from off, added to the row from column x + k on and,
// backwards, to the four columns before x - k + 1; the cells written OR-ed into all when watched.
template <bool Watch>
inline void AddFour(uint32_t *row, long long x, long long k, __m128i v, __m128i back, __m128i &all)
{
    __m128i *right = (__m128i *)(row + x + k), *left = (__m128i *)(row + x - k - 3);
    __m128i r = _mm_add_epi32(_mm_loadu_si128(right), v), l = _mm_add_epi32(_mm_loadu_si128(left), back);
    _mm_storeu_si128(right, r);
    _mm_storeu_si128(left, l);
    if (Watch)
        all = _mm_or_si128(all, _mm_or_si128(r, l));
}

// The cells of a dome row with inner < |dx| <= outer, read from its table row t, their heights less
// off (off less them with Minus), added onto rows a and b (b may be NULL) with dx 0 at column x,
// where both halves and three cells past each end lie inside the rows: four cells at a time from
// the middle out, the right half forward and the left half backward, the lanes past the end adding
// 0 (the table row ends in zeros). With Watch, the OR of the cells written.
template <bool Minus, bool Watch>
inline uint32_t AddRingInside(uint32_t *a, uint32_t *b, long long x, const int *t, long long inner, long long outer,
                              int off)
{
    static const int kKeep[4][4] = {{-1, 0, 0, 0}, {-1, -1, 0, 0}, {-1, -1, -1, 0}, {-1, -1, -1, -1}};
    const __m128i o = _mm_set1_epi32(off);
    __m128i all = _mm_setzero_si128();
    long long k = inner + 1;
    if (k == 0) { // the middle has no mirror image
        uint32_t h = (uint32_t)(Minus ? off - t[0] : t[0] - off);
        all = _mm_cvtsi32_si128((int)(a[x] += h));
        if (b)
            b[x] += h, all = _mm_or_si128(all, _mm_cvtsi32_si128((int)b[x]));
        k = 1;
    }
    auto heights = [&](long long k) {
        __m128i v = _mm_loadu_si128((const __m128i *)(t + k));
        v = Minus ? _mm_sub_epi32(o, v) : _mm_sub_epi32(v, o);
        return outer - k < 3 ? _mm_and_si128(v, _mm_loadu_si128((const __m128i *)kKeep[outer - k])) : v;
    };
    if (b) {
        for (; k <= outer; k += 4) {
            __m128i v = heights(k), back = _mm_shuffle_epi32(v, 0x1B);
            AddFour<Watch>(a, x, k, v, back, all);
            AddFour<Watch>(b, x, k, v, back, all);
        }
    } else {
        for (; k <= outer; k += 4) {
            __m128i v = heights(k);
            AddFour<Watch>(a, x, k, v, _mm_shuffle_epi32(v, 0x1B), all);
        }
    }
    return Watch ? OrLanes(all) : 0;
}

// AddRingInside eight cells at a time, where the processor has AVX2: the rings of wide domes are
// long. The ring and seven cells past each end lie inside the rows.
template <bool Minus, bool Watch>
__attribute__((target("avx2"))) uint32_t AddRingInside8(uint32_t *a, uint32_t *b, long long x, const int *t,
                                                        long long inner, long long outer, int off)
{
    static const int kLanes[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    const __m256i o = _mm256_set1_epi32(off), lanes = _mm256_loadu_si256((const __m256i *)kLanes);
    const __m256i backwards = _mm256_set_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i all = _mm256_setzero_si256();
    long long k = inner + 1;
    if (k == 0) { // the middle has no mirror image
        uint32_t h = (uint32_t)(Minus ? off - t[0] : t[0] - off);
        all = _mm256_castsi128_si256(_mm_cvtsi32_si128((int)(a[x] += h)));
        if (b)
            b[x] += h, all = _mm256_or_si256(all, _mm256_castsi128_si256(_mm_cvtsi32_si128((int)b[x])));
        k = 1;
    }
    uint32_t *rows[2] = {a, b};
    for (; k <= outer; k += 8) {
        __m256i v = _mm256_loadu_si256((const __m256i *)(t + k));
        v = Minus ? _mm256_sub_epi32(o, v) : _mm256_sub_epi32(v, o);
        if (outer - k < 7) // lanes past the end add 0
            v = _mm256_and_si256(v, _mm256_cmpgt_epi32(_mm256_set1_epi32((int)(outer - k + 1)), lanes));
        __m256i back = _mm256_permutevar8x32_epi32(v, backwards);
        for (int i = 0; i < 2; i++) {
            uint32_t *row = rows[i];
            if (!row)
                continue;
            __m256i *right = (__m256i *)(row + x + k), *left = (__m256i *)(row + x - k - 7);
            __m256i r = _mm256_add_epi32(_mm256_loadu_si256(right), v);
            __m256i l = _mm256_add_epi32(_mm256_loadu_si256(left), back);
            _mm256_storeu_si256(right, r);
            _mm256_storeu_si256(left, l);
            if (Watch)
                all = _mm256_or_si256(all, _mm256_or_si256(r, l));
        }
    }
    if (!Watch)
        return 0;
    __m128i half = _mm_or_si128(_mm256_castsi256_si128(all), _mm256_extracti128_si256(all, 1));
    return OrLanes(half);
}

// Whether the processor adds eight cells at a time (asked once).
inline bool EightLanes()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

// The heights of dome row dy at dx = from .. to, less off (off less them with Minus), added onto
// rows a and b (b may be NULL) with dx 0 at column x0 (0 .. width - 1); the OR of the cells
// written.
template <bool Minus>
inline uint32_t AddDomeRun(uint32_t *a, uint32_t *b, long long width, long long x0, const Dome &dome, long long dy,
                           long long from, long long to, long long off)
{
    uint32_t written = 0;
    // Left of the middle the row is read backwards: dx = from .. to is |dx| = -from down to -to.
    for (int side = 0; side < 2; side++) {
        long long lo = side ? std::max(from, 0LL) : from, hi = side ? to : std::min(to, -1LL);
        if (lo > hi)
            continue;
        long long x = x0 + lo, m = side ? lo : -lo, n = hi - lo + 1;
        x = x >= 0 && x < width ? x : x < 0 && x >= -width ? x + width : Wrap(x, width);
        int step = side ? 1 : -1;
        if (const int *t = dome.TableRow(dy)) {
            written |= AddRun<Minus>(a, b, width, x, t + m, n, step, (int)off);
            continue;
        }
        int heights[1024];
        while (n > 0) {
            long long k = std::min(n, 1024LL), low = step > 0 ? m : m - k + 1;
            dome.Work(low, k, dy, heights);
            written |= AddRun<Minus>(a, b, width, x, step > 0 ? heights : heights + k - 1, k, step, (int)off);
            m += step * k, n -= k, x = (x + k) % width;
        }
    }
    return written;
}

} // namespace
