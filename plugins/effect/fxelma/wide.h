// Bumps whose domes reach across the map many times over, each added from its own depth. Made bump
// row by bump row, every bump would work out its dome's heights again, far more of them than the
// map has cells. Here the map is made dome row by dome row instead: the row's heights worked out
// once for all the bumps, and where a bump's part of the row is longer than the map, what it adds
// to each column summed at once from running sums along the row taken a width apart.
#pragma once
#include "bumps.h"

namespace {

struct WideBump {
    int column, row, depth, half; // half: the widest dx of the current dome row above the depth
};

// Whether bumps whose domes reach reach cells from their centres go in so: the reach at least the
// map's width, the bumps, the running sums and a row of heights within budget cells, and what one
// bump's row adds to one cell well within the int range.
inline bool WideWay(long long width, long long budget, long long reach, long long r, long long count)
{
    return reach >= width && 4 * count + 3 * reach + 2 + width <= budget &&
           (2 * reach / width + 1) * 16 * r < INT32_MAX;
}

// Adds s[j + k] - s[j + k - times width] - times off for k = 0 .. n - 1 to cells k of rows a and b
// (b may be NULL); the OR of the cells written.
inline uint32_t AddClassSums(uint32_t *a, uint32_t *b, const uint32_t *s, long long j, long long n, long long times,
                             long long width, long long off)
{
    const uint32_t *hi = s + j, *lo = s + j - times * width;
    const uint32_t less = (uint32_t)off * (uint32_t)times;
    const __m128i o = _mm_set1_epi32((int)less);
    __m128i all = _mm_setzero_si128();
    long long k = 0;
    for (; k + 4 <= n; k += 4) {
        __m128i v = _mm_sub_epi32(_mm_loadu_si128((const __m128i *)(hi + k)),
                                  _mm_loadu_si128((const __m128i *)(lo + k)));
        AddToRows(a, b, k, _mm_sub_epi32(v, o), all);
    }
    uint32_t written = OrLanes(all);
    for (; k < n; k++) {
        uint32_t v = hi[k] - lo[k] - less;
        written |= a[k] += v;
        if (b)
            written |= b[k] += v;
    }
    return written;
}

// The heights h[|dx|] less off for -half <= dx <= half, folded onto the width columns of rows a and b
// (b may be NULL) with dx 0 at column x; s[j] is the running sum h[|j|] + h[|j - width|] + ... of
// the row (0 for j past its left end). The OR of the cells written.
inline uint32_t AddFolded(uint32_t *a, uint32_t *b, long long width, long long x, const uint32_t *s, long long half,
                          long long off)
{
    uint32_t written = 0;
    // Each column takes the dx of one class a width apart: the highest is j (half - width < j <=
    // half), times of them down to the last one at or past -half; times grows by one where j +
    // half is a multiple of the width. The columns wrap round once.
    long long j = half - width + 1, col = Wrap(x + j, width);
    while (j <= half) {
        long long times = (j + half) / width + 1, next = j + width - (j + half) % width;
        long long n = std::min(std::min(next, half + 1) - j, width - col);
        written |= AddClassSums(a + col, b ? b + col : NULL, s, j, n, times, width, off);
        j += n, col += n;
        col = col == width ? 0 : col;
    }
    return written;
}

// The count bumps drawn from seed added onto the map (to the rows it holds), none reaching further
// than reach; check() now and then (false cancels); watch: a cell passing the int range refuses the
// map. NoMemory before anything is written.
template <class Check>
Heights AddWideBumps(HeightMap &map, const Dome &dome, const Draw &d, uint32_t seed, long long count,
                     long long reach, bool watch, Check check)
{
    const long long width = map.Width(), height = map.Height(), r = dome.Radius();
    WideBump *bumps = fx::Allocate<WideBump>((unsigned long long)count);
    int *columns = fx::Allocate<int>(width), *depths = fx::Allocate<int>(width);
    int *heights = fx::Allocate<int>((unsigned long long)reach + 1);
    // The running sums, j = -reach .. reach, after width cells of 0.
    uint32_t *sums = fx::Allocate<uint32_t>(2 * (unsigned long long)reach + 1 + width);
    Heights made = bumps && columns && depths && heights && sums ? Heights::Made : Heights::NoMemory;
    long long n = 0;
    for (long long y = 0; y < height && made == Heights::Made; y++) {
        long long k = DrawRow(width, d, seed, columns, depths);
        for (long long i = 0; i < k && n < count && map.Reaches(y, r); i++)
            bumps[n++] = {columns[i], (int)y, depths[i], (int)reach};
        if (!check())
            made = Heights::Cancelled;
    }
    uint32_t written = 0;
    // span: the widest half of any bump left, which only narrows from row to row.
    for (long long dy = 0, span = reach; dy <= reach && n > 0 && made == Heights::Made; dy++) {
        const int *h = dome.TableRow(dy);
        if (!h)
            dome.Work(0, span + 1, dy, heights), h = heights;
        uint32_t *s = sums + width + span;
        for (long long j = -span - width; j < -span; j++)
            s[j] = 0;
        for (long long j = -span; j <= span; j++)
            s[j] = (uint32_t)h[j < 0 ? -j : j] + s[j - width];
        long long widest = -1;
        for (long long i = 0; i < n; i++) {
            WideBump &bump = bumps[i];
            while (bump.half >= 0 && h[bump.half] <= bump.depth)
                bump.half--;
            if (bump.half < 0) { // its dome ends here
                bump = bumps[--n], i--;
                continue;
            }
            long long w = bump.half, x = bump.column, e = bump.depth;
            widest = std::max(widest, w);
            uint32_t *a = map.Row(Wrap(bump.row - dy, height)), *b = dy ? map.Row(Wrap(bump.row + dy, height)) : NULL;
            if (!a)
                a = b, b = NULL;
            if (!a)
                continue;
            if (w >= width) {
                written |= AddFolded(a, b, width, x, s, w, e);
            } else {
                written |= AddRun<false>(a, b, width, x, h, w + 1, 1, (int)e);
                if (w)
                    written |= AddRun<false>(a, b, width, Wrap(x - w, width), h + w, w, -1, (int)e);
            }
            if ((i & 1023) == 1023 && !check())
                break;
        }
        span = widest;
        if (watch && Passed(written))
            made = Heights::Refused;
        else if (!check())
            made = Heights::Cancelled;
    }
    free(bumps), free(columns), free(depths), free(heights), free(sums);
    return made;
}

} // namespace
