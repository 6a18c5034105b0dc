// Bumps wider than the map, taken a whole map at a time. A bump sunk by e adds to a cell the
// heights less e of every dome cell that falls on it as the map wraps. The depths are cut into
// bands; for the top t of a band the dome cells of height t or more are folded once onto the map,
// giving per map cell their count n and the sum s of their heights less t. A bump of the band then
// adds s + (t - e) n to each cell, and its dome cells between e and t (its ring) one by one.
#pragma once
#include "bumps.h"

namespace {

// The band tops for depths 0 .. top - 1: tops[0] = top > tops[1] > ... > tops[count] = 0, band b
// holding the depths tops[b + 1] .. tops[b] - 1. The tops are spaced so that each band's ring takes
// in about as many dome cells (t^2 evenly spaced).
class BandTops {
public:
    BandTops() = default;
    BandTops(const BandTops &) = delete;
    BandTops &operator=(const BandTops &) = delete;
    ~BandTops() { free(tops_); }

    bool Open(long long top, long long most)
    {
        count_ = (int)std::max(1LL, std::min(most, top));
        if (!(tops_ = fx::Allocate<long long>((unsigned long long)count_ + 1)))
            return false;
        for (int b = 0; b < count_; b++)
            tops_[b] = (long long)(top * sqrt((double)(count_ - b) / count_) + 0.5);
        tops_[count_] = 0;
        for (int b = 1; b <= count_; b++) // each band at least one depth deep
            tops_[b] = std::min(tops_[b], tops_[b - 1] - 1);
        while (count_ > 1 && tops_[count_ - 1] < 1)
            count_--;
        tops_[count_] = 0;
        return true;
    }
    int Count() const { return count_; }
    long long Top(int b) const { return tops_[b]; }
    // The band of a depth, -1 when it lies at or above the top.
    int Find(long long depth) const
    {
        if (depth >= tops_[0] || depth < 0)
            return -1;
        int low = 0, high = count_ - 1; // depth < tops_[low]
        while (low < high) {
            int mid = (low + high + 1) / 2;
            if (depth < tops_[mid])
                low = mid;
            else
                high = mid - 1;
        }
        return low;
    }

private:
    int count_ = 0;
    long long *tops_ = NULL;
};

// The dome's cells folded onto the map, taken in from the highest down: per map cell the sum of
// the heights and their count.
class DomeFold {
public:
    DomeFold() = default;
    DomeFold(const DomeFold &) = delete;
    DomeFold &operator=(const DomeFold &) = delete;
    ~DomeFold() { free(sum_), free(count_), free(reach_), free(rowSum_), free(rowCount_); }

    bool Open(const Dome &dome, long long width, long long height)
    {
        dome_ = &dome, width_ = width, height_ = height;
        long long area = width * height, r = dome.Radius();
        sum_ = fx::Allocate<uint64_t>((unsigned long long)area);
        count_ = fx::Allocate<uint32_t>((unsigned long long)area);
        reach_ = fx::Allocate<long long>((unsigned long long)r + 1);
        rowSum_ = fx::Allocate<uint64_t>((unsigned long long)width);
        rowCount_ = fx::Allocate<uint64_t>((unsigned long long)width);
        if (!sum_ || !count_ || !reach_ || !rowSum_ || !rowCount_)
            return false;
        for (long long c = 0; c < area; c++)
            sum_[c] = count_[c] = 0;
        for (long long dy = 0; dy <= r; dy++)
            reach_[dy] = -1;
        return true;
    }
    // Takes in every cell of height t or more (t falling from call to call). False when a map
    // cell would count more cells than 32767.
    bool Reach(long long t)
    {
        long long r = dome_->Radius();
        bool held = true;
        for (long long dy = 0; dy <= r && dome_->At(0, dy) >= t; dy++) {
            long long from = reach_[dy] + 1, to = dome_->HalfWidth(dy, t - 1);
            if (from > to)
                continue;
            // A row reaching round the map many times is gathered onto one row of the map first.
            held = (to - from > 2 * width_ ? TakeWide(dy, from, to) : Take(dy, from, to)) && held;
            reach_[dy] = to;
        }
        return held;
    }
    uint64_t Sum(long long c) const { return sum_[c]; }
    uint32_t Count(long long c) const { return count_[c]; }

private:
    // The heights of row dy at dx = from .. to, each on its own (and its mirror images).
    bool Take(long long dy, long long from, long long to)
    {
        long long v[2] = {dy % height_, (height_ - dy % height_) % height_};
        const int *row = dome_->TableRow(dy);
        int heights[1024];
        bool held = true;
        for (long long dx = from, u = from % width_; dx <= to;) {
            long long n = std::min(1024LL, to - dx + 1);
            const int *h = row ? row + dx : heights;
            if (!row)
                dome_->Work(dx, n, dy, heights);
            for (long long i = 0; i < n; i++, dx++, u = u + 1 == width_ ? 0 : u + 1) {
                long long w[2] = {u, u ? width_ - u : 0};
                for (int a = 0; a < (dy ? 2 : 1); a++)
                    for (int b = 0; b < (dx ? 2 : 1); b++) {
                        long long c = v[a] * width_ + w[b];
                        sum_[c] += (uint64_t)h[i];
                        held = ++count_[c] <= 32767 && held;
                    }
            }
        }
        return held;
    }
    // The same for a row far wider than the map: folded onto one row, then added.
    bool TakeWide(long long dy, long long from, long long to)
    {
        bool held = true;
        if (from == 0) // the middle has no mirror image
            held = Take(dy, 0, 0), from = 1;
        for (long long u = 0; u < width_; u++)
            rowSum_[u] = rowCount_[u] = 0;
        const int *row = dome_->TableRow(dy);
        int heights[1024];
        for (long long dx = from, u = from % width_; dx <= to;) {
            long long n = std::min(1024LL, to - dx + 1);
            const int *h = row ? row + dx : heights;
            if (!row)
                dome_->Work(dx, n, dy, heights);
            for (long long i = 0; i < n; i++, dx++, u = u + 1 == width_ ? 0 : u + 1)
                rowSum_[u] += (uint64_t)h[i], rowCount_[u]++;
        }
        long long v[2] = {dy % height_, (height_ - dy % height_) % height_};
        for (int a = 0; a < (dy ? 2 : 1); a++)
            for (long long u = 0, m = 0; u < width_; u++, m = width_ - u) {
                long long c = v[a] * width_ + u;
                sum_[c] += rowSum_[u] + rowSum_[m];
                count_[c] += (uint32_t)(rowCount_[u] + rowCount_[m]);
                held = count_[c] <= 32767 && held;
            }
        return held;
    }

    const Dome *dome_ = NULL;
    long long width_ = 1, height_ = 1;
    uint64_t *sum_ = NULL;
    uint32_t *count_ = NULL;
    long long *reach_ = NULL;
    uint64_t *rowSum_ = NULL, *rowCount_ = NULL; // one row of the dome folded
};

// A bump's ring: its dome cells above its depth and below its band's top, row by row of the dome
// from the middle, each cell with its mirror images (the ring is thin: a few cells a row). Every
// cell written is OR-ed in, so one that passes the int range shows however often the ring wraps
// round onto it. False when a cell passes.
inline bool AddRing(Field &f, const Dome &dome, long long top, long long column, long long row, long long depth)
{
    const long long width = f.width, height = f.height;
    Edge outer(dome, depth), inner(dome, top - 1);
    uint32_t written = 0;
    int heights[1024];
    // up and down: the map rows row - dy and row + dy, wrapped
    for (long long dy = 0, half, up = row, down = row; dy <= dome.Radius() && (half = outer.Next(dy)) >= 0;
         dy++, up = up ? up - 1 : height - 1, down = down + 1 == height ? 0 : down + 1) {
        long long dx = std::max(inner.Next(dy) + 1, 0LL);
        if (dx > half)
            continue;
        uint32_t *rows[2] = {f.cells + up * width, f.cells + down * width};
        int sides = dy ? 2 : 1;
        if (dx == 0) { // the middle of the row has no mirror image
            uint32_t h = (uint32_t)(dome.At(0, dy) - depth);
            for (int k = 0; k < sides; k++)
                written |= rows[k][column] += h;
            dx = 1;
        }
        const int *table = dome.TableRow(dy);
        long long right = column + dx, left = column - dx;
        if (dx < width)
            right -= right >= width ? width : 0, left += left < 0 ? width : 0;
        else
            right = Wrap(right, width), left = Wrap(left, width);
        while (dx <= half) {
            long long n = std::min(1024LL, half - dx + 1);
            const int *v = table ? table + dx : heights;
            if (!table)
                dome.Work(dx, n, dy, heights);
            for (long long i = 0; i < n; i++) {
                uint32_t h = (uint32_t)(v[i] - depth);
                for (int k = 0; k < sides; k++)
                    written |= rows[k][right] += h, written |= rows[k][left] += h;
                right = right + 1 == width ? 0 : right + 1;
                left = left ? left - 1 : width - 1;
            }
            dx += n;
        }
        if (Passed(written))
            return false;
    }
    return true;
}

} // namespace
