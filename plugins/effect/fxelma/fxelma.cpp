// Texture: the picture seen through a transparent surface of randomly sunk round bumps, shaded by
// the light. The bumps come from the module's own generator, which starts afresh only when the
// module is loaded, so every run after the first gives a new texture.
#include "refract.h"

namespace {

uint32_t s_seed = 1;

int Random()
{
    s_seed = s_seed * 1103515245u + 12345u;
    return (int)(s_seed >> 16 & 0x7FFF);
}

long long Wrap(long long v, long long size)
{
    long long m = v % size;
    return m < 0 ? m + size : m;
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

// One bump centred on (column, row), sunk by depth, added to the map with its edges wrapping
// around: only the cells it raises are visited, row by row of the dome; a row of the dome wider
// than the map is first folded onto one row of the map (wide holds its width). False when a
// cell would pass the int range.
bool AddBump(HeightMap &map, const Dome &dome, long long r, long long column, long long row, long long depth,
             long long *wide)
{
    // The dome's cells above the depth form a disc: its last row and each row's half width.
    long long low = 0, high = r; // dome(0, low) > depth >= dome(0, high + 1)
    while (low < high) {
        long long mid = low + (high - low + 1) / 2;
        if (dome.At(0, mid) > depth)
            low = mid;
        else
            high = mid - 1;
    }
    long long last = low, half = last, width = map.width;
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

// Bumps dropped at random centres, each sunk by a random depth below 16 r, on a map whose edges
// wrap around. False when a cell would pass the int range (the generator then stops where it
// is), or when no memory is had for a row of the map.
bool RaiseBumps(HeightMap &map, int r, int density)
{
    long long chance = 200 * (long long)r + 100, sink = 16 * (long long)r;
    long long *wide = fx::Allocate<long long>((unsigned long long)map.width);
    if (!wide)
        return false;
    Dome dome;
    dome.Open(r);
    for (long long i = 0; i < map.width * map.height; i++)
        map.cells[i] = 0;
    bool held = true;
    for (long long row = 0; held && row < map.height; row++)
        for (long long column = 0; held && column < map.width; column++) {
            if (Random() % chance >= density)
                continue;
            long long depth = Random() % sink;
            held = AddBump(map, dome, r, column, row, depth, wide);
        }
    free(wide);
    return held;
}

} // namespace

int TextureEffect(QZ_EFFECT_ARGS)
{
    fx::Area a = QZ_EFFECT_AREA;
    int r = fx::Param(0), density = fx::Param(1), e = fx::Param(2);
    double n = fx::Param(3) / 100.0;
    long long width = (long long)right - left + 1, height = (long long)bottom - top + 1;
    if (r < 1 || e < 1 || width < 1 || height < 1) // no bumps or no slope to take: nothing moves
        return fx::RunRows(a, [](uint32_t c) { return c; });
    // The height map must be had, the domes (16 r) and every cell of the map held as ints;
    // otherwise nothing is done.
    int *cells = 16 * (long long)r <= INT32_MAX ? fx::Allocate<int>(height, width) : NULL;
    if (!cells)
        return 0;
    LightingFunction light = QzsGetLightingSub();
    HeightMap map = {cells, width, height};
    if (!RaiseBumps(map, r, density)) {
        free(cells);
        return 0;
    }
    int result = fx::RunPixels(a, fx::NoRowStart, [&](int x, int y, uint32_t *c) {
        long long lx = (long long)x - left, ly = (long long)y - top;
        double gx = -(double)(map.At(lx + e, ly) - map.At(lx - e, ly)) / (2.0 * e);
        double gy = -(double)(map.At(lx, ly + e) - map.At(lx, ly - e)) / (2.0 * e);
        double depth = map.At(lx, ly) / 16.0;
        if (!fx::RefractedPixel(a, light, x, y, gx, gy, 16.0, 16.0, depth, n, (double)lx, (double)ly, c))
            *c = fx::Source(a, x, y);
        return true;
    });
    free(cells);
    return result;
}

QZ_EFFECT_ENTRY(TextureEffect)
