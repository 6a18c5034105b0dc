// The texture's height map: every bump the generator draws adds its dome's heights above its depth
// to the cells it falls on as the map wraps. A map whose cells cannot all stay within the int range
// is refused: at once when the bumps' volumes alone are more than the map can hold, otherwise once
// a cell passes it. Either way, and when the map is made, the generator is left after the whole
// draw, a number for every cell and one more for every bump.
//
// The map is made bump row by bump row, each dome row for all the bumps of the row at once, so the
// two map rows it adds to stay at hand; bumps added each from its own depth whose domes reach
// across the map many times over go in dome row by dome row instead (wide.h). When most cells hold
// a bump the bumps are not added one by one from their depths but against one reference depth
// shared by all: every cell of the map a bump sunk by the reference adds the same to the map (its
// volume), each cell without a bump takes its dome back, and each bump adds what its own dome
// differs from the reference's: a constant over the reference's rows, summed for a whole row of
// bumps at once, and its few cells between the two depths (its ring). Those differ in sign, so the
// map is then made modulo 2^32, which is exact while no cell can reach 2^32: the full domes of
// every cell summed, at most, stay below it.
#pragma once
#include "levels.h"
#include "wide.h"

namespace {

// How the map was made: the bumps' volumes refused it; the reference depth taken (the top, 16 r:
// each bump added from its own depth); whether a cell could pass the int range at all. The tests
// may have the volumes not judged and a reference of their own taken.
struct HeightsWay {
    bool byVolume = false;
    long long reference = -1;
    bool mayPass = true;
    bool wide = false; // added dome row by dome row (wide.h)
    bool judgeVolume = true;     // in
    long long takeReference = -1; // in: a reference depth (0 .. 16 r) instead of the cheapest
};

// One row of bumps: their columns and depths (and both as sort keys), the columns without a bump,
// the weights' running sums over the row taken twice, and a row (with pads) that gathers what the
// row's bumps add to the map rows above and below them, which is the same.
struct BumpRow {
    int *columns = NULL, *depths = NULL, *bare = NULL;
    uint64_t *keys = NULL;
    uint32_t *sums = NULL, *gather = NULL;
    bool Open(long long width, long long pad)
    {
        columns = fx::Allocate<int>(width), depths = fx::Allocate<int>(width), bare = fx::Allocate<int>(width);
        keys = fx::Allocate<uint64_t>(width), sums = fx::Allocate<uint32_t>(2 * width + 1);
        gather = fx::Allocate<uint32_t>(width + 2 * pad);
        return columns && depths && bare && keys && sums && gather;
    }
    ~BumpRow() { free(columns), free(depths), free(bare), free(keys), free(sums), free(gather); }
};

// The gathered row (width cells and pad on each side, which may be more than the row) folded and
// added onto row a and row b (b may be NULL), then cleared; the OR of the cells written.
inline uint32_t AddGathered(uint32_t *g, long long width, long long pad, uint32_t *a, uint32_t *b)
{
    for (long long k = -pad, x = Wrap(-pad, width); k < 0; k++, x = x + 1 == width ? 0 : x + 1)
        g[x] += g[k], g[k] = 0;
    for (long long k = width, x = 0; k < width + pad; k++, x = x + 1 == width ? 0 : x + 1)
        g[x] += g[k], g[k] = 0;
    __m128i all = _mm_setzero_si128();
    long long x = 0;
    for (; x + 4 <= width; x += 4) {
        __m128i v = _mm_loadu_si128((const __m128i *)(g + x));
        _mm_storeu_si128((__m128i *)(g + x), _mm_setzero_si128());
        all = _mm_or_si128(all, v);
        AddToRows(a, b, x, v, all);
    }
    uint32_t written = OrLanes(all);
    for (; x < width; x++) {
        written |= g[x] | (a[x] += g[x]);
        if (b)
            written |= b[x] += g[x];
        g[x] = 0;
    }
    return written;
}

// The reference depth that makes the least work, from the cells and rows above each depth: each
// dome row a bump adds to costs about as much as kRowCells cells, each cell and row of a row of
// running sums a half. The top (16 r) when no reference beats adding each bump from its own depth.
inline long long ChooseReference(const Levels &levels, const long long *depths, long long kinds, long long count,
                                 long long area, long long height)
{
    const double kRowCells = 46, kSumCells = 0.5;
    long long top = levels.Top();
    auto rowsAbove = [&](long long t) { return std::max(0.0, 2.0 * (double)levels.Rows(t) - 1); };
    double own = 0, below = 0, cellsBelow = 0, rowsBelow = 0, allCells = 0;
    for (long long e = 0; e < kinds; e++) {
        double n = (double)depths[e];
        own += n * ((double)levels.Cells(e) + kRowCells * rowsAbove(e));
        allCells += n * (double)levels.Cells(e);
    }
    long long best = top;
    double bestCost = own, width = (double)area / (double)height;
    // Depths e <= t: ring cells Cells(e) - Cells(t), rows of e; deeper ones: Cells(t) - Cells(e),
    // rows of t. below, cellsBelow and rowsBelow gather n, n Cells(e) and n rows for e <= t.
    for (long long t = 0; t < top; t++) {
        if (t < kinds) {
            double n = (double)depths[t];
            below += n, cellsBelow += n * (double)levels.Cells(t), rowsBelow += n * rowsAbove(t);
        }
        double cells = (double)levels.Cells(t), rows = rowsAbove(t);
        double ring = cellsBelow - cells * below + cells * ((double)count - below) - (allCells - cellsBelow);
        double cost = ring + kRowCells * (rowsBelow + rows * ((double)count - below)) +
                      (double)(area - count) * (cells + kRowCells * rows) + kSumCells * rows * (double)height * (width + 1);
        if (cost < bestCost)
            bestCost = cost, best = t;
    }
    return best;
}

// The running sums of the row's weights (reference - depth at each bump, 0 elsewhere) over the row
// taken twice.
inline void SumWeights(BumpRow &row, long long n, long long width, long long reference)
{
    uint32_t *s = row.sums;
    for (long long x = 0; x <= 2 * width; x++)
        s[x] = 0;
    for (long long i = 0; i < n; i++) {
        uint32_t w = (uint32_t)(reference - row.depths[i]);
        s[row.columns[i] + 1] += w, s[row.columns[i] + width + 1] += w;
    }
    for (long long x = 1; x <= 2 * width; x++)
        s[x] += s[x - 1];
}

// Rows a and b (b may be NULL) given each cell's sum of the weights over the columns within half
// of it, the row wrapping around: the window of cell x starts at column x - half, which walks the
// running sums in two straight pieces.
inline void AddWindowSums(const uint32_t *s, long long width, long long half, uint32_t *a, uint32_t *b)
{
    long long span = 2 * half + 1, rest = span % width, from = Wrap(-half, width);
    const __m128i whole = _mm_set1_epi32((int)((uint32_t)(span / width) * s[width]));
    for (long long x = 0; x < width;) {
        long long n = std::min(width - x, width - from), k = 0;
        const uint32_t *hi = s + from + rest, *lo = s + from;
        for (; k + 4 <= n; k += 4) {
            __m128i sum = _mm_add_epi32(whole, _mm_sub_epi32(_mm_loadu_si128((const __m128i *)(hi + k)),
                                                             _mm_loadu_si128((const __m128i *)(lo + k))));
            _mm_storeu_si128((__m128i *)(a + x + k), _mm_add_epi32(_mm_loadu_si128((const __m128i *)(a + x + k)), sum));
            if (b)
                _mm_storeu_si128((__m128i *)(b + x + k),
                                 _mm_add_epi32(_mm_loadu_si128((const __m128i *)(b + x + k)), sum));
        }
        for (; k < n; k++) {
            uint32_t sum = (uint32_t)_mm_cvtsi128_si32(whole) + hi[k] - lo[k];
            a[x + k] += sum;
            if (b)
                b[x + k] += sum;
        }
        x += n, from = 0;
    }
}

// The cells of dome row dy with inner < |dx| <= outer, their heights less off (off less them with
// Minus), added onto rows a and b with dx 0 at column x; the OR of the cells written, when watched.
// Past the row's ends by less than pad the cells are the row's pads.
template <bool Minus, bool Watch>
inline uint32_t AddRing(uint32_t *a, uint32_t *b, long long width, long long pad, long long x, const Dome &dome,
                        long long dy, long long inner, long long outer, long long off)
{
    const int *t = dome.TableRow(dy);
    if (t && x - outer - 7 >= -pad && x + outer + 7 < width + pad)
        return EightLanes() ? AddRingInside8<Minus, Watch>(a, b, x, t, inner, outer, (int)off)
                            : AddRingInside<Minus, Watch>(a, b, x, t, inner, outer, (int)off);
    if (t && x - outer - 3 >= -pad && x + outer + 3 < width + pad)
        return AddRingInside<Minus, Watch>(a, b, x, t, inner, outer, (int)off);
    if (inner < 0)
        return AddDomeRun<Minus>(a, b, width, x, dome, dy, -outer, outer, off);
    return AddDomeRun<Minus>(a, b, width, x, dome, dy, inner + 1, outer, off) |
           AddDomeRun<Minus>(a, b, width, x, dome, dy, -outer, -inner - 1, off);
}

// The bumps drawn from seed added to the map (to the rows it holds), tick() called now and then
// (false cancels). The generator is left after the whole draw, whatever comes of it, but where it
// was for a cancelled call or one without memory.
template <class Tick>
Heights RaiseBumps(HeightMap &map, int r, int density, uint32_t &seed, Tick tick, HeightsWay *way = NULL)
{
    const long long width = map.Width(), height = map.Height(), area = width * height, pad = map.Pad();
    const Draw d(r, density);
    const uint32_t start = seed;
    bool going = true;
    auto check = [&] { return going = going && tick(); };
    auto stop = [&](Heights why) {
        if (why == Heights::Cancelled || why == Heights::NoMemory)
            seed = start;
        return why;
    };
    // The whole draw: how many bumps, sunk how deep.
    long long kinds = d.Depths(), count = 0;
    long long *depths = fx::Allocate<long long>((unsigned long long)kinds);
    BumpRow row;
    // The gathering row is padded for the widest dome row, unless that makes it far longer than
    // a map row.
    const long long gpad = r + 7 <= 4 * width ? r + 7 : pad;
    if (!depths || !row.Open(width, gpad)) {
        free(depths);
        return stop(Heights::NoMemory);
    }
    for (long long e = 0; e < kinds; e++)
        depths[e] = 0;
    for (long long y = 0; y < height && check(); y++) {
        long long n = DrawRow(width, d, seed, row.columns, row.depths);
        for (long long i = 0; i < n; i++)
            depths[row.depths[i]]++;
        count += n;
    }
    if (!going) { // before the map is cleared: a cancel ends the call at once
        free(depths);
        return stop(Heights::Cancelled);
    }
    map.Fill(0);
    if (count == 0) {
        free(depths);
        return stop(Heights::Made);
    }
    // The dome, read from a table no larger than the map (or than a few megabytes), and what it
    // holds at each height when it can be counted.
    Dome dome;
    dome.Open(r, std::max(map.Cells(), 1LL << 20));
    Levels levels;
    bool counted = levels.Open(dome, check);
    bool judge = !way || way->judgeVolume;
    if (!going || (judge && MeanPasses(d, depths, counted ? &levels : NULL, r, area))) {
        free(depths);
        if (way)
            way->byVolume = going;
        return stop(going ? Heights::Refused : Heights::Cancelled);
    }
    // Every cell of every dome's full height summed: what no cell can pass.
    uint64_t most = counted ? levels.Volume(0) : UINT64_MAX;
    if (way)
        way->mayPass = most > INT32_MAX;
    long long top = 16LL * r, reference = top;
    if (counted && most <= UINT32_MAX)
        reference = way && way->takeReference >= 0 ? std::min(way->takeReference, top)
                                                    : ChooseReference(levels, depths, kinds, count, area, height);
    if (way)
        way->reference = reference;
    long long least = 0; // the shallowest bump's depth
    while (!depths[least])
        least++;
    free(depths);
    bool watch = most > INT32_MAX && reference == top; // adding only: a cell passing shows at once
    if (reference < top)
        map.Fill((uint32_t)levels.Volume(reference));
    // The reference's widest dx of each dome row.
    int *level = reference < top ? fx::Allocate<int>((unsigned long long)r + 1) : NULL;
    if (reference < top && !level)
        return stop(Heights::NoMemory);
    Edge edge(dome, reference);
    for (long long dy = 0; level && dy <= r; dy++)
        level[dy] = (int)edge.Next(dy);
    uint32_t s = start, written = 0;
    Heights made = Heights::Made;
    // Domes that reach across the map many times over, each bump from its own depth.
    const long long reach = dome.HalfWidth(0, least);
    const long long budget = std::max(map.Cells(), 1LL << 20) - dome.TableCells(); // the table's beside the map
    bool wide = reference == top && WideWay(width, budget, reach, r, count);
    if (wide) {
        made = AddWideBumps(map, dome, d, start, count, reach, watch, check);
        wide = made != Heights::NoMemory;
        made = wide ? made : Heights::Made;
    }
    if (way)
        way->wide = wide;
    for (long long cy = 0; !wide && cy < height && made == Heights::Made; cy++) {
        long long n = DrawRow(width, d, s, row.columns, row.depths), bare = 0;
        if (!map.Reaches(cy, r))
            continue;
        if (level) {
            for (long long i = 0, x = 0; x < width; x++)
                if (i < n && row.columns[i] == x)
                    i++;
                else
                    row.bare[bare++] = (int)x;
            if (n)
                SumWeights(row, n, width, reference);
        } else if (n == 0) {
            continue;
        }
        // By depth: the bumps one after the other then take their rings' sides and lengths alike.
        for (long long i = 0; i < n; i++)
            row.keys[i] = (uint64_t)row.depths[i] << 32 | (uint32_t)row.columns[i];
        std::sort(row.keys, row.keys + n);
        for (long long i = 0; i < n; i++)
            row.depths[i] = (int)(row.keys[i] >> 32), row.columns[i] = (int)(uint32_t)row.keys[i];
        // When the row's bumps add more than a few rows' worth, what they add is gathered in one
        // row first, then added to the two map rows it goes to.
        bool gathering = n * std::min(2 * (long long)r + 1, width) >= 2 * width;
        uint32_t *g = row.gather + gpad;
        for (long long x = -gpad; gathering && x < width + gpad; x++)
            g[x] = 0;
        // up and down: the map rows cy - dy and cy + dy, wrapped
        for (long long dy = 0, up = cy, down = cy; dy <= r; dy++) {
            uint32_t *ra = map.Row(up), *rb = dy ? map.Row(down) : NULL;
            if (!ra)
                ra = rb, rb = NULL;
            uint32_t *a = gathering ? g : ra, *b = gathering ? NULL : rb;
            const long long apad = gathering ? gpad : pad;
            long long u = level ? level[dy] : -1, reach = u;
            if (u >= 0 && ra) {
                if (n)
                    AddWindowSums(row.sums, width, u, a, b);
                for (long long i = 0; i < bare; i++)
                    AddRing<true, false>(a, b, width, apad, row.bare[i], dome, dy, -1, u, reference);
            }
            const int *t = dome.TableRow(dy);
            // The bumps by depth: each one's widest dx above its depth no wider than the last's.
            long long own = n ? dome.HalfWidth(dy, row.depths[0]) : -1;
            reach = std::max(reach, own);
            for (long long i = 0; i < n && ra; i++) {
                long long e = row.depths[i];
                if (t)
                    while (own >= 0 && t[own] <= e)
                        own--;
                else
                    while (own >= 0 && dome.At(own, dy) <= e)
                        own--;
                // The ring, |dx| in (inner, outer]: its heights less the bump's depth above the
                // reference, the depth less them below it.
                long long outer = e < reference ? own : u, inner = e < reference ? u : own, x = row.columns[i];
                if (outer <= inner)
                    continue;
                if (watch)
                    written |= AddRing<false, true>(a, b, width, apad, x, dome, dy, inner, outer, e);
                else if (e < reference)
                    AddRing<false, false>(a, b, width, apad, x, dome, dy, inner, outer, e);
                else
                    AddRing<true, false>(a, b, width, apad, x, dome, dy, inner, outer, e);
            }
            if (gathering && ra)
                written |= AddGathered(g, width, gpad, ra, rb);
            if (watch && Passed(written))
                made = Heights::Refused;
            else if (!check())
                made = Heights::Cancelled;
            if (reach < 0 || made != Heights::Made)
                break;
            up = up ? up - 1 : height - 1;
            down = down + 1 == height ? 0 : down + 1;
        }
    }
    free(level);
    if (made == Heights::Made && Passed(map.Fold()) && watch)
        made = Heights::Refused;
    // Made against a reference, modulo 2^32: exact, but a cell past the int range shows only now.
    if (made == Heights::Made && reference < top && most > INT32_MAX && map.AnyPassed())
        made = Heights::Refused;
    return stop(made);
}

} // namespace
