// The bumps of the texture: round domes dropped at random centres of a map whose edges wrap
// around, each sunk by a random depth. This file holds the generator, the dome and the adding of
// one bump's cells row by row; kernels.h adds the bumps as wide as the map at once.
#pragma once
#include "../common/effectmain.h"
#include <algorithm>
#include <emmintrin.h>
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

// The bumps the generator draws, cell by cell of the map from the top (from cell `first` on, row x
// width + column): a cell holds one when its first number falls below the density, the second
// giving its depth below 16 r. visit(column, row, depth) returns false to stop drawing there.
template <class Visit>
void DrawBumps(long long width, long long height, int r, int density, uint32_t &seed, Visit visit, long long first = 0)
{
    long long chance = 200 * (long long)r + 100, sink = 16 * (long long)r;
    for (long long row = first / width; row < height; row++)
        for (long long column = row == first / width ? first % width : 0; column < width; column++) {
            if (NextRandom(seed) % chance >= density)
                continue;
            long long depth = NextRandom(seed) % sink;
            if (!visit(column, row, depth))
                return;
        }
}

struct HeightMap {
    int *cells;
    long long width, height;
    int At(long long x, long long y) const { return cells[Wrap(y, height) * width + Wrap(x, width)]; }
};

// The map while bumps are added to it. Every cell is at most kMostHeight before a bump, and a bump
// adds at most that much to a cell at once, so a cell never passes 2^32 unseen: one that passes
// the int range shows in its top bit, which the adding gathers by OR-ing what it writes.
const uint32_t kMostHeight = INT32_MAX;
struct Field {
    uint32_t *cells;
    long long width, height;
};
inline bool Passed(uint32_t written) { return written > kMostHeight; }

// The domes of the bumps: 16 sqrt(r^2 - d^2), rounded, inside the radius; 0 outside. Read from a
// quarter table when one of a few megabytes holds it (the dome is the same in every quarter),
// worked out each time otherwise. The domes reach 16 r, which the caller keeps within int range.
class Dome {
public:
    Dome() = default;
    Dome(const Dome &) = delete;
    Dome &operator=(const Dome &) = delete;
    ~Dome() { free(table_); }

    void Open(long long r)
    {
        r_ = r;
        if ((r + 1) * (r + 1) <= kTableCells && (table_ = fx::Allocate<int>(r + 1, r + 1)) != NULL)
            for (long long dy = 0; dy <= r; dy++)
                for (long long dx = 0; dx <= r; dx++)
                    table_[dy * (r + 1) + dx] = (int)Work(dx, dy);
    }
    long long Radius() const { return r_; }
    // The height at (dx, dy), both 0 .. r.
    long long At(long long dx, long long dy) const { return table_ ? table_[dy * (r_ + 1) + dx] : Work(dx, dy); }
    // Row dy of the table (dx 0 .. r), or NULL when the heights are worked out each time.
    const int *TableRow(long long dy) const { return table_ ? table_ + dy * (r_ + 1) : NULL; }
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
    static const long long kTableCells = 1 << 22;
    static const long long kExactSquares = 90000000; // r^2 below 2^53
    long long r_ = 0;
    int *table_ = NULL;
};

// The half widths of the rows of a dome above t, row after row from the middle (they only narrow).
class Edge {
public:
    Edge(const Dome &dome, long long t) : dome_(dome), t_(t), half_(dome.HalfWidth(0, t)) {}
    // Row dy (each row once, from 0 up): its widest dx above t, -1 when none.
    long long Next(long long dy)
    {
        while (half_ >= 0 && dome_.At(half_, dy) <= t_)
            half_--;
        return half_;
    }

private:
    const Dome &dome_;
    long long t_, half_;
};

inline uint32_t OrLanes(__m128i v)
{
    v = _mm_or_si128(v, _mm_shuffle_epi32(v, 0x4E));
    v = _mm_or_si128(v, _mm_shuffle_epi32(v, 0xB1));
    return (uint32_t)_mm_cvtsi128_si32(v);
}

// Adds v[0] - depth, v[step] - depth, ... (n heights, step 1 or -1) onto a row of the field from
// column x on, wrapping round its end; the OR of the cells written, returned early once one passes.
inline uint32_t AddRun(uint32_t *row, long long width, long long x, const int *v, long long n, int step, int depth)
{
    const __m128i d = _mm_set1_epi32(depth);
    uint32_t written = 0;
    while (n > 0) {
        long long piece = std::min(n, width - x), k = 0;
        uint32_t *out = row + x;
        __m128i all = _mm_setzero_si128();
        if (step > 0) {
            for (; k + 4 <= piece; k += 4) {
                __m128i h = _mm_sub_epi32(_mm_loadu_si128((const __m128i *)(v + k)), d);
                __m128i m = _mm_add_epi32(_mm_loadu_si128((const __m128i *)(out + k)), h);
                _mm_storeu_si128((__m128i *)(out + k), m);
                all = _mm_or_si128(all, m);
            }
            for (; k < piece; k++)
                written |= out[k] += (uint32_t)(v[k] - depth);
        } else {
            for (; k + 4 <= piece; k += 4) {
                __m128i h = _mm_shuffle_epi32(_mm_loadu_si128((const __m128i *)(v - k - 3)), 0x1B);
                __m128i m = _mm_add_epi32(_mm_loadu_si128((const __m128i *)(out + k)), _mm_sub_epi32(h, d));
                _mm_storeu_si128((__m128i *)(out + k), m);
                all = _mm_or_si128(all, m);
            }
            for (; k < piece; k++)
                written |= out[k] += (uint32_t)(v[-k] - depth);
        }
        written |= OrLanes(all);
        if (Passed(written))
            return written;
        v += step * piece, n -= piece, x = 0;
    }
    return written;
}

// The heights of row dy at dx = from .. to (whole row: -r .. r) less depth, added onto row y of the
// field with dx 0 at column x0; the OR of the cells written.
inline uint32_t AddDomeRun(Field &f, long long y, long long x0, const Dome &dome, long long dy, long long from,
                           long long to, long long depth)
{
    uint32_t *row = f.cells + y * f.width, written = 0;
    // Left of the middle the row is read backwards: dx = from .. to is |dx| = -from down to -to.
    for (int side = 0; side < 2 && !Passed(written); side++) {
        long long a = side ? std::max(from, 0LL) : from, b = side ? to : std::min(to, -1LL);
        if (a > b)
            continue;
        long long x = Wrap(x0 + a, f.width), m = side ? a : -a, n = b - a + 1;
        int step = side ? 1 : -1;
        if (const int *t = dome.TableRow(dy)) {
            written |= AddRun(row, f.width, x, t + m, n, step, (int)depth);
            continue;
        }
        int heights[1024];
        while (n > 0 && !Passed(written)) {
            long long k = std::min(n, 1024LL), low = step > 0 ? m : m - k + 1;
            dome.Work(low, k, dy, heights);
            written |= AddRun(row, f.width, x, step > 0 ? heights : heights + k - 1, k, step, (int)depth);
            m += step * k, n -= k, x = (x + k) % f.width;
        }
    }
    return written;
}

// One bump centred on (column, row), sunk by depth: its cells above the depth added row by row
// of the dome from the middle, rows and columns wrapping round the map. False as soon as a cell
// passes the int range.
inline bool AddBumpCells(Field &f, const Dome &dome, long long column, long long row, long long depth)
{
    Edge edge(dome, depth);
    for (long long dy = 0, half; dy <= dome.Radius() && (half = edge.Next(dy)) >= 0; dy++)
        for (int side = 0; side < (dy ? 2 : 1); side++)
            if (Passed(AddDomeRun(f, Wrap(side ? row + dy : row - dy, f.height), column, dome, dy, -half, half, depth)))
                return false;
    return true;
}

// What one bump sunk by depth adds to the cell it is centred on, the cells of its dome that fall
// there as the map wraps (dx a multiple of the width, dy of the height); worked out only as far as
// needed to pass `enough`. For bumps so wide that this alone may pass the int range.
inline long long CentreHeight(const Dome &dome, long long width, long long height, long long depth, long long enough)
{
    long long sum = 0, r = dome.Radius();
    for (long long dy = 0; dy <= r && sum <= enough; dy += height) {
        long long half = dome.HalfWidth(dy, depth);
        if (half < 0)
            break;
        for (long long dx = 0; dx <= half && sum <= enough; dx += width)
            sum += (dome.At(dx, dy) - depth) * (dx ? 2 : 1) * (dy ? 2 : 1);
    }
    return sum;
}

} // namespace
