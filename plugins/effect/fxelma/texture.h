// The texture over an area: its height map made, then each pixel seen through the surface it
// describes. When the whole map cannot be had, it is made and used in bands of rows, each with the
// rows its slopes reach above and below: slower, since every band draws the bumps again, and when
// a cell may pass the int range the map is made once over beforehand, so that a refused map still
// writes nothing.
#pragma once
#include "heights.h"
#include "../common/picture.h"
#include "../common/refract.h"

namespace {

// Texture of radius r, density, slope distance e (r and e at least 1) and refractive ratio n over
// the area, the bumps drawn from seed; the map held to at most mostCells cells at a time (less than
// the whole map's only for the tests), a band of it to the picture's. 1 done, 0 refused, cancelled
// or without memory.
inline int Texture(const fx::Area &a, int r, int density, int e, double n, uint32_t &seed,
                   long long mostCells = INT64_MAX)
{
    long long width = (long long)a.right - a.left + 1, height = (long long)a.bottom - a.top + 1;
    if (16 * (long long)r > INT32_MAX)
        return 0;
    LightingFunction light = QzsGetLightingSub();
    fx::Preparing preparing(a);
    auto tick = [&] { return preparing.Tick(); };
    auto shade = [&](const HeightMap &map, int x, int y, uint32_t *c) {
        long long lx = (long long)x - a.left, ly = (long long)y - a.top;
        double gx = -(double)(map.At(lx + e, ly) - map.At(lx - e, ly)) / (2.0 * e);
        double gy = -(double)(map.At(lx, ly + e) - map.At(lx, ly - e)) / (2.0 * e);
        double depth = map.At(lx, ly) / 16.0;
        if (!fx::RefractedPixel(a, light, x, y, gx, gy, 16.0, 16.0, depth, n, (double)lx, (double)ly, c))
            *c = fx::Source(a, x, y);
        return true;
    };
    HeightMap map;
    if (width * height <= mostCells && map.Open(width, height, r)) {
        if (RaiseBumps(map, r, density, seed, tick) != Heights::Made)
            return 0;
        return fx::RunPixels(a, fx::NoRowStart, [&](int x, int y, uint32_t *c) { return shade(map, x, y, c); });
    }
    // In bands: the most output rows a band can have besides the 2 e rows its slopes read, a band
    // no larger than the picture (a rectangle past it gets no bands).
    int pw = 0, ph = 0;
    long long reach = 2 * (long long)e, rows = height - 1 - reach;
    mostCells = fx::PictureSize(a.image, &pw, &ph) ? std::min(mostCells, (long long)pw * ph) : 0;
    while (rows >= 1 && ((rows + reach) > mostCells / width || !map.Open(width, height, r, 0, rows + reach)))
        rows /= 2;
    if (rows < 1)
        return 0;
    const uint32_t start = seed;
    uint32_t after = seed;
    // Made once over when a cell may pass the int range (known from the first band), the bands
    // then without the slopes' rows.
    HeightsWay way;
    for (long long band = 0; band < height && way.mayPass; band += rows + reach) {
        after = start;
        Heights made = Heights::NoMemory;
        if (map.Open(width, height, r, band, std::min(rows + reach, height - band)))
            made = RaiseBumps(map, r, density, after, tick, &way);
        if (made != Heights::Made) {
            seed = after; // after the whole draw when refused, as it was otherwise
            return 0;
        }
    }
    for (long long band = 0; band < height; band += rows) {
        long long count = std::min(rows, height - band);
        uint32_t s = start;
        Heights made = Heights::NoMemory;
        if (map.Open(width, height, r, Wrap(band - e, height), count + reach))
            made = RaiseBumps(map, r, density, s, tick);
        if (made != Heights::Made) {
            seed = s;
            return 0;
        }
        if (!fx::RunPixelSpan(a, a.top + band, a.top + band + count - 1, fx::NoRowStart,
                              [&](int x, int y, uint32_t *c) { return shade(map, x, y, c); })) {
            seed = after;
            return 0;
        }
    }
    seed = after;
    return 1;
}

} // namespace
