// What a dome holds above each height: the cells, the rows and the volume above it, which tell how
// much a bump sunk by a depth adds to the map and how long adding it takes. Counted cell by cell
// for the radii whose quarter is at most a few million cells; beyond, the volume is bounded from
// below by the dome's shape.
#pragma once
#include "bumps.h"

namespace {

const long long kCountedRadius = 2048; // a quarter of 4.2 million cells, counted in a few milliseconds

// Per height t of a dome (-1 .. 16 r): the cells higher than t, the dome rows whose middle is
// higher than t (of the half dy >= 0) and the volume above t, sum of (h - t) over the cells
// higher than t.
class Levels {
public:
    Levels() = default;
    Levels(const Levels &) = delete;
    Levels &operator=(const Levels &) = delete;
    ~Levels() { free(cells_), free(volume_), free(rows_); }

    // False without memory or past kCountedRadius; tick() false stops the counting.
    template <class Tick> bool Open(const Dome &dome, Tick tick)
    {
        long long r = dome.Radius();
        top_ = 16 * r;
        if (r > kCountedRadius)
            return false;
        cells_ = fx::Allocate<uint64_t>((unsigned long long)top_ + 2);
        volume_ = fx::Allocate<uint64_t>((unsigned long long)top_ + 2);
        rows_ = fx::Allocate<long long>((unsigned long long)top_ + 2);
        int *heights = fx::Allocate<int>((unsigned long long)r + 1);
        bool had = cells_ && volume_ && rows_ && heights;
        if (had) {
            for (long long v = 0; v <= top_ + 1; v++)
                cells_[v] = volume_[v] = 0, rows_[v] = 0;
            // cells_[v], rows_[v]: first the cells and row middles of height exactly v.
            for (long long dy = 0; dy <= r && (had = tick()); dy++) {
                const int *row = dome.TableRow(dy);
                if (!row)
                    dome.Work(0, r + 1, dy, heights), row = heights;
                for (long long dx = 0; dx <= r; dx++)
                    cells_[row[dx]] += (dx ? 2 : 1) * (dy ? 2 : 1);
                rows_[row[0]]++;
            }
        }
        if (had) {
            // From the top down: above t are the cells of heights t + 1 .. 16 r.
            uint64_t cells = 0, heightSum = 0;
            long long rows = 0;
            for (long long t = top_; t >= 0; t--) {
                uint64_t exact = cells_[t];
                long long middles = rows_[t];
                cells_[t + 1] = cells, volume_[t + 1] = heightSum - (uint64_t)t * cells, rows_[t + 1] = rows;
                cells += exact, heightSum += exact * (uint64_t)t, rows += middles;
            }
            cells_[0] = cells, volume_[0] = heightSum + cells, rows_[0] = rows;
        }
        free(heights);
        return had;
    }
    // t from -1 to 16 r.
    uint64_t Cells(long long t) const { return cells_[t + 1]; }
    uint64_t Volume(long long t) const { return volume_[t + 1]; }
    long long Rows(long long t) const { return rows_[t + 1]; }
    long long Top() const { return top_; }

private:
    long long top_ = 0;
    uint64_t *cells_ = NULL, *volume_ = NULL; // index t + 1
    long long *rows_ = NULL;
};

// At most the volume a bump of radius r sunk by depth e adds to the map: every lattice point
// within rho = sqrt(r^2 - ((t + 0.6) / 16)^2) of the centre stands higher than t, a disc of radius
// rho holds at least pi (rho - 0.7072)^2 of them, and that falling bound summed over t >= e is at
// least its integral. A little is taken off for the rounding of doubles.
inline double VolumeAtLeast(double r, double e)
{
    const double a = 0.7072, pi = 3.14159265358979;
    double u0 = (e + 0.6) / 16, u1 = r > a ? sqrt(r * r - a * a) : 0;
    if (u0 >= u1)
        return 0;
    // 16 pi times the antiderivative of (sqrt(r^2 - u^2) - a)^2 in u.
    auto f = [&](double u) {
        double s = sqrt(std::max(0.0, r * r - u * u));
        return (r * r + a * a) * u - u * u * u / 3 - a * (u * s + r * r * asin(std::min(1.0, u / r)));
    };
    double hi = f(u1), lo = f(u0), slack = 1e-12 * (fabs(hi) + fabs(lo)) + 1;
    return std::max(0.0, 16 * pi * (hi - lo - slack));
}

// Whether the bumps' volumes, summed, pass what the map's cells can hold below the int range:
// then some cell must pass it. depths[e]: how many bumps were sunk by e (e below Depths()).
inline bool MeanPasses(const Draw &d, const long long *depths, const Levels *levels, long long r, long long area)
{
    double total = 0;
    for (long long e = 0; e < d.Depths(); e++)
        if (depths[e])
            total += (double)depths[e] * (levels ? (double)levels->Volume(e) : VolumeAtLeast((double)r, (double)e));
    return total * (1 - 1e-9) > (double)area * INT32_MAX;
}

} // namespace
