// The height map of the texture: round bumps dropped at random centres of a map whose edges wrap
// around, each sunk by a random depth. A bump adds its dome's height less the depth to every cell
// it raises; the cells that pass the int range refuse the whole map.
#pragma once
#include "effectmain.h"
#include <algorithm>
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

// The bumps the generator draws, cell by cell of the map from the top: a cell holds one when its
// first number falls below the density, the second giving its depth below 16 r. visit(column,
// row, depth) returns false to stop drawing there.
template <class Visit> void DrawBumps(long long width, long long height, int r, int density, uint32_t &seed, Visit visit)
{
    long long chance = 200 * (long long)r + 100, sink = 16 * (long long)r;
    for (long long row = 0; row < height; row++)
        for (long long column = 0; column < width; column++) {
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
    // The height at (dx, dy), both 0 .. r.
    long long At(long long dx, long long dy) const { return table_ ? table_[dy * (r_ + 1) + dx] : Work(dx, dy); }

private:
    static const long long kTableCells = 1 << 22;
    long long Work(long long dx, long long dy) const
    {
        long long d2 = dx * dx + dy * dy, r2 = r_ * r_, c = 0;
        if (d2 < r2)
            c = (long long)(16 * sqrt((double)(r2 - d2)) + 0.5);
        return c > 0 ? c : 0;
    }
    long long r_ = 0;
    int *table_ = NULL;
};

// Adds h to a cell; false when the cell would pass the int range.
inline bool Raise(int &cell, long long h)
{
    if (cell > INT32_MAX - h)
        return false;
    cell += (int)h;
    return true;
}

// The dome's cells above the depth form a disc: its last row (and half width) from the centre.
inline long long LastRow(const Dome &dome, long long r, long long depth)
{
    long long low = 0, high = r; // dome(0, low) > depth >= dome(0, high + 1)
    while (low < high) {
        long long mid = low + (high - low + 1) / 2;
        if (dome.At(0, mid) > depth)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

// One bump centred on (column, row), sunk by depth, added to the map with its edges wrapping
// around: only the cells it raises are visited, row by row of the dome; a row of the dome wider
// than the map is first folded onto one row of the map (wide holds its width). False when a
// cell would pass the int range.
bool AddBump(HeightMap &map, const Dome &dome, long long r, long long column, long long row, long long depth,
             long long *wide)
{
    long long last = LastRow(dome, r, depth), half = last, width = map.width;
    long long most = width < (1LL << 31) ? (long long)INT32_MAX * width : INT64_MAX;
    for (long long dy = 0; dy <= last; dy++) {
        while (half > 0 && dome.At(half, dy) <= depth)
            half--;
        int *rows[2] = {map.cells + Wrap(row - dy, map.height) * width, map.cells + Wrap(row + dy, map.height) * width};
        int count = dy ? 2 : 1;
        if (2 * half + 1 <= width) {
            long long right = Wrap(column, width), left = right;
            for (long long dx = 0; dx <= half; dx++) {
                long long h = dome.At(dx, dy) - depth;
                for (int k = 0; k < count; k++)
                    if (!Raise(rows[k][right], h) || (dx && !Raise(rows[k][left], h)))
                        return false;
                right = right + 1 == width ? 0 : right + 1;
                left = left ? left - 1 : width - 1;
            }
            continue;
        }
        // Folded, each height taken on both sides of the centre. A row whose heights add up past
        // what a row of the map can hold passes the int range somewhere.
        for (long long u = 0; u < width; u++)
            wide[u] = 0;
        long long right = Wrap(column, width), left = right, total = dome.At(0, dy) - depth;
        wide[right] = total;
        for (long long dx = 1; dx <= half; dx++) {
            long long h = dome.At(dx, dy) - depth;
            right = right + 1 == width ? 0 : right + 1;
            left = left ? left - 1 : width - 1;
            wide[right] += h, wide[left] += h, total += 2 * h;
            if ((dx & 4095) == 0 && total > most)
                return false;
        }
        for (int k = 0; k < count; k++)
            for (long long u = 0; u < width; u++)
                if (!Raise(rows[k][u], wide[u]))
                    return false;
    }
    return true;
}

// The bumps whose domes reach wider than the map, added deepest first (the heights add up the same
// in any order): the dome's cells above a depth are folded once onto the places they fall on the
// map, their heights summed and counted there, so that adding a bump takes one pass over the map.
class FoldedDomes {
public:
    FoldedDomes() = default;
    FoldedDomes(const FoldedDomes &) = delete;
    FoldedDomes &operator=(const FoldedDomes &) = delete;
    ~FoldedDomes() { free(sums_), free(counts_), free(reach_); }

    bool Open(const Dome *dome, long long r, long long width, long long height)
    {
        dome_ = dome, r_ = r, width_ = width, height_ = height;
        sums_ = fx::Allocate<long long>(height, width);
        counts_ = fx::Allocate<long long>(height, width);
        reach_ = fx::Allocate<long long>((unsigned long long)r + 1);
        if (!sums_ || !counts_ || !reach_)
            return false;
        for (long long i = 0; i < width * height; i++)
            sums_[i] = counts_[i] = 0;
        for (long long dy = 0; dy <= r; dy++)
            reach_[dy] = -1;
        return true;
    }

    // Takes in every cell of height above depth, which lies at or below the depths taken so far.
    // False when the heights of the bumps still to come (`left`, none shallower than this one)
    // certainly pass what the map can hold, room being what is left of it.
    bool Reach(long long depth, long long left, long long room)
    {
        for (long long dy = 0; dy <= r_ && dome_->At(0, dy) > depth; dy++) {
            long long v[2] = {dy % height_, (height_ - dy % height_) % height_};
            for (long long dx = reach_[dy] + 1; dx <= r_; dx++) {
                long long h = dome_->At(dx, dy);
                if (h <= depth)
                    break;
                reach_[dy] = dx;
                long long u[2] = {dx % width_, (width_ - dx % width_) % width_};
                for (int i = 0; i < (dy ? 2 : 1); i++)
                    for (int j = 0; j < (dx ? 2 : 1); j++) {
                        sums_[v[i] * width_ + u[j]] += h;
                        counts_[v[i] * width_ + u[j]]++;
                        total_ += h, count_++;
                    }
            }
            if (left > room / Volume(depth))
                return false;
        }
        return true;
    }

    // The heights one bump of this depth adds (its cells taken in).
    long long Volume(long long depth) const
    {
        long long v = total_ - depth * count_;
        return v > 0 ? v : 1;
    }

    // The bump centred on (column, row), its depth taken in; false when a cell would pass the int
    // range.
    bool Add(HeightMap &map, long long column, long long row, long long depth) const
    {
        for (long long v = 0; v < height_; v++) {
            long long y = row + v < height_ ? row + v : row + v - height_;
            int *cells = map.cells + y * width_;
            const long long *sums = sums_ + v * width_, *counts = counts_ + v * width_;
            for (long long u = 0, x = column; u < width_; u++, x = x + 1 < width_ ? x + 1 : 0)
                if (counts[u] && !Raise(cells[x], sums[u] - depth * counts[u]))
                    return false;
        }
        return true;
    }

private:
    const Dome *dome_ = NULL;
    long long r_ = 0, width_ = 1, height_ = 1, total_ = 0, count_ = 0;
    long long *sums_ = NULL, *counts_ = NULL, *reach_ = NULL;
};

// The widest radius folded: the folded heights of a dome (about 50 r^3) stay within 64 bits.
const long long kMostFolded = 100000;

struct Drawn {
    long long column, row, depth;
};

enum Outcome { kHeld, kPassed, kShort }; // map made, int range passed, memory short

// The first `most` bumps drawn from seed (all of them by default) added at once: those as wide as
// the map folded, the others cell by cell. kPassed when a cell passes (or certainly will pass) the
// int range; *drawn tells how many bumps were drawn by then. The map is to be zeroed first.
Outcome RaiseAtOnce(HeightMap &map, const Dome &dome, int r, int density, uint32_t &seed, long long *wide,
                    long long most, long long *drawn)
{
    long long area = map.width * map.height;
    Drawn *folded = NULL;
    long long count = 0;
    Outcome outcome = kHeld;
    *drawn = 0;
    if (most > 0)
        DrawBumps(map.width, map.height, r, density, seed, [&](long long column, long long row, long long depth) {
            long long last = LastRow(dome, r, depth);
            ++*drawn;
            if ((2 * last + 1) * (2 * last + 1) <= 2 * area) {
                if (!AddBump(map, dome, r, column, row, depth, wide))
                    outcome = kPassed;
            } else {
                if ((count & (count - 1)) == 0) { // room for twice as many
                    Drawn *more = (Drawn *)realloc(folded, (size_t)(count ? 2 * count : 1) * sizeof(Drawn));
                    if (!more)
                        outcome = kShort;
                    else
                        folded = more;
                }
                if (outcome == kHeld)
                    folded[count++] = Drawn{column, row, depth};
            }
            return outcome == kHeld && *drawn < most;
        });
    if (outcome == kHeld && count) {
        std::sort(folded, folded + count, [](const Drawn &a, const Drawn &b) { return a.depth > b.depth; });
        long long room = 0; // what the map can still hold
        for (long long i = 0; i < area; i++)
            room += INT32_MAX - (long long)map.cells[i];
        FoldedDomes domes;
        if (!domes.Open(&dome, r, map.width, map.height))
            outcome = kShort;
        for (long long i = 0; outcome == kHeld && i < count; i++) {
            if (!domes.Reach(folded[i].depth, count - i, room) ||
                !domes.Add(map, folded[i].column, folded[i].row, folded[i].depth))
                outcome = kPassed;
            room -= domes.Volume(folded[i].depth);
        }
    }
    free(folded);
    return outcome;
}

// Bumps dropped at random centres, each sunk by a random depth below 16 r, on a map whose edges
// wrap around. False when a cell would pass the int range, the generator then stopping after the
// bump that passes it, or when no memory is had for a row of the map.
bool RaiseBumps(HeightMap &map, int r, int density, uint32_t &seed)
{
    long long *wide = fx::Allocate<long long>((unsigned long long)map.width);
    if (!wide)
        return false;
    Dome dome;
    dome.Open(r);
    long long area = map.width * map.height;
    uint32_t start = seed;
    auto attempt = [&](long long most, long long *drawn) {
        seed = start;
        for (long long i = 0; i < area; i++)
            map.cells[i] = 0;
        return r <= kMostFolded ? RaiseAtOnce(map, dome, r, density, seed, wide, most, drawn) : kShort;
    };
    long long drawn = 0;
    Outcome outcome = attempt(INT64_MAX, &drawn);
    // Domes so large that a few of them fill the map pass the range soonest bump by bump.
    double bumps = (double)area * INT32_MAX / (12.6 * (double)r * r * r);
    if (outcome == kPassed && bumps < 8)
        outcome = kShort;
    if (outcome == kPassed) {
        // The fewest bumps that pass the range, found by halving; the generator is left after the
        // last of them, where a run bump by bump stops.
        long long low = 1, high = drawn, some;
        while (outcome != kShort && low < high) {
            long long mid = low + (high - low) / 2;
            outcome = attempt(mid, &some);
            if (outcome == kPassed)
                high = mid;
            else
                low = mid + 1;
        }
        if (outcome != kShort) {
            seed = start;
            long long count = 0;
            DrawBumps(map.width, map.height, r, density, seed, [&](long long, long long, long long) { return ++count < low; });
            free(wide);
            return false;
        }
    }
    if (outcome == kShort) { // bump by bump
        seed = start;
        for (long long i = 0; i < area; i++)
            map.cells[i] = 0;
        outcome = kHeld;
        DrawBumps(map.width, map.height, r, density, seed, [&](long long column, long long row, long long depth) {
            if (!AddBump(map, dome, r, column, row, depth, wide))
                outcome = kPassed;
            return outcome == kHeld;
        });
    }
    free(wide);
    return outcome == kHeld;
}

} // namespace
