// The texture's height map: the bumps the generator draws, added either all at once through the
// Fourier transform (batch.h) or one by one in the order drawn, each by its own cells or by a band
// of folded cells (kernels.h), whichever the generator's numbers show to be cheaper. The first bump
// that takes a cell past the int range refuses the map, the generator stopping after it: when the
// whole batch passes the range, the bumps are added again one by one to find that bump.
#pragma once
#include "batch.h"
#include "kernels.h"

namespace {

// What each way costs, in nanoseconds about: per dome cell added along a row (read from the table,
// or worked out), per map cell of a folded band added, per dome cell folded, per ring cell, per
// step of a transform, per map cell of a band in a batch besides its transforms.
const double kCellTime[2] = {0.35, 1.9}, kFoldedCellTime = 0.5, kFoldTime = 1.2, kRingTime = 1.7;
const double kTransformTime = 1.3, kBandCellTime = 5;
const long long kBatchArea = 1 << 22;
const long long kBandMemory = 16 << 20;

// About how many dome cells rise above depth e: the disc of radius sqrt(r^2 - (e / 16)^2).
inline double CellsAbove(double r, double e)
{
    double d = r * r - e * e / 256;
    return d > 0 ? 3.14159265 * d + 1 : 1;
}

// About the heights a bump sunk by e adds: the dome's volume above e.
inline double VolumeAbove(double r, double e)
{
    double h = e / 16, d = r * r - h * h;
    return d > 0 ? 6.28318531 * (16.0 / 3 * (r * r * r - h * h * h) - e / 2 * d) : 0;
}

// The way the bumps are added, chosen from the generator's numbers before any is added.
struct Way {
    bool atOnce;     // through the transform, in batchBands bands
    bool passes;     // the heights likely pass the int range: at once only up to where they may
    int batchBands;
    long long deep;  // one by one: bands for the depths below this (0: none), at most `bands`
    int bands;
};

inline Way ChooseWay(const Dome &dome, long long width, long long height, int r, int density, uint32_t seed)
{
    long long area = width * height;
    bool table = dome.TableRow(0) != NULL;
    int bandCount = (int)std::max(1LL, std::min(128LL, kBandMemory / (6 * area)));
    // One by one, bands for the bumps that reach over more cells than a band adds.
    double wide = kFoldedCellTime / kCellTime[!table] * (double)area * 1.25 / 3.14159265;
    long long sink = std::min(16 * (long long)r, 32767LL);
    long long deep = (double)r * r > wide ? std::min(sink, (long long)(16 * sqrt((double)r * r - wide)) + 1) : 0;
    double cells = CellsAbove(r, 0), ring = (cells - CellsAbove(r, (double)deep)) / (2 * bandCount);
    double perBanded = kFoldedCellTime * (double)area + kRingTime * ring;
    // Bumps past the point where their heights must have passed the int range are never added.
    double room = (double)kMostHeight * (double)area, volume = 0, direct = 0, banded = kFoldTime * cells;
    long long count = 0, deepest = 0;
    bool first = true;
    DrawBumps(width, height, r, density, seed, [&](long long, long long, long long depth) {
        double own = CellsAbove(r, (double)depth) * kCellTime[!table];
        direct += own;
        banded += depth < deep ? perBanded : own;
        volume += VolumeAbove(r, (double)depth);
        count++, deepest = std::max(deepest, depth);
        // A first bump that passes the range on its own is found at its centre at once.
        if (first && volume > 1.05 * room)
            direct = 0;
        first = false;
        return volume <= room;
    });
    // Heights that may well pass the range are added at once only as far as they cannot: a batch of
    // them all would pass, and be made again up to there.
    Way way = {false, volume > 0.9 * room, 1, banded < direct ? deep : 0, bandCount};
    double oneByOne = std::min(direct, banded);
    Transform2 probe;
    if (area > kBatchArea || oneByOne < 2e7 || !probe.Open(width, height))
        return way;
    // At once: each band costs two transforms; fewer bands make wider rings. When the heights pass
    // the range, the last bumps before they may are added one by one (about a tenth).
    double perBand = 2 * kTransformTime * probe.Work() + kBandCellTime * (double)area;
    double below = cells - CellsAbove(r, (double)deepest + 1);
    double bands = std::max(1.0, std::min(4096.0, sqrt((double)count * below * kRingTime / (2 * perBand))));
    double atOnce = std::min(bands, (double)count) * perBand + (double)count * below / (2 * bands) * kRingTime +
                    kFoldTime * cells * (way.passes ? 2 : 1) + (way.passes ? 0.1 * oneByOne : 0);
    if (atOnce < 0.8 * oneByOne)
        way.atOnce = true, way.batchBands = (int)bands;
    return way;
}

// The bumps one by one in the order drawn from cell `first` on; false when one passes the int
// range, the generator then left after it.
inline bool RaiseOneByOne(Field &field, const Dome &dome, int r, int density, uint32_t &seed, const Way &way,
                   long long first)
{
    long long width = field.width, height = field.height, area = width * height;
    FoldedBands bands;
    bool banded = way.deep > 0 && bands.Open(dome, width, height, way.deep, way.bands), passed = false;
    DrawBumps(
        width, height, r, density, seed,
        [&](long long column, long long row, long long depth) {
            int b = banded ? bands.Find(depth) : -1;
            if (b >= 0) {
                passed = !bands.Add(field, dome, b, column, row, depth);
            } else {
                // A bump wider than the map many times over may pass the range at its own centre.
                if (CellsAbove(r, (double)depth) > 4 * (double)area) {
                    long long room = (long long)kMostHeight - field.cells[row * width + column];
                    passed = CentreHeight(dome, width, height, depth, room) > room;
                }
                passed = passed || !AddBumpCells(field, dome, column, row, depth);
            }
            return !passed;
        },
        first);
    return !passed;
}

// All the bumps at once: 1 when they hold (the generator left after the map). Otherwise the field
// holds the first bumps, those that cannot take a cell past the int range (none, when the batch
// cannot be made), and the generator and *first are left where the rest go on one by one.
// *added: how many bumps the batch added.
inline int RaiseAtOnce(Field &field, const Dome &dome, int r, int density, uint32_t &seed, const Way &way,
                long long *first, long long *added)
{
    long long width = field.width, height = field.height, area = width * height, count = 0, deepest = 0;
    uint32_t next = seed;
    DrawBumps(width, height, r, density, next, [&](long long, long long, long long depth) {
        count++, deepest = std::max(deepest, depth);
        return true;
    });
    Placed *bumps = fx::Allocate<Placed>((unsigned long long)count + 1);
    Batch batch;
    int held = -1;
    if (bumps && batch.Open(width, height, deepest + 1, way.batchBands)) {
        long long i = 0;
        uint32_t drawn = seed;
        DrawBumps(width, height, r, density, drawn, [&](long long column, long long row, long long depth) {
            bumps[i++] = Placed{row * width + column, depth};
            return true;
        });
        held = way.passes ? 0 : batch.Add(field, dome, bumps, count);
        if (held == 1) {
            seed = next, *added = count;
        } else if (held == 0) {
            // Past the range: the first bumps that cannot pass it at once, the rest one by one.
            for (long long c = 0; c < area; c++)
                field.cells[c] = 0;
            long long harmless = batch.Harmless(dome, bumps, count);
            if (harmless > 0 && batch.Add(field, dome, bumps, harmless) == 1) {
                long long drawnCount = 0;
                DrawBumps(width, height, r, density, seed,
                          [&](long long, long long, long long) { return ++drawnCount < harmless; });
                *first = bumps[harmless - 1].cell + 1, *added = harmless;
            } else {
                for (long long c = 0; c < area; c++)
                    field.cells[c] = 0;
            }
        }
    }
    free(bumps);
    return held;
}

// The bumps added to the zeroed map the given way (any way gives the same map); false when a cell
// would pass the int range, the generator then stopping after the bump that passes it. *atOnce,
// when given, tells how many of the bumps the batch added: the rest went one by one, far slower
// when they are many and wide.
inline bool RaiseBumpsThisWay(HeightMap &map, const Dome &dome, int r, int density, uint32_t &seed, const Way &way,
                              long long *atOnce = NULL)
{
    Field field = {(uint32_t *)map.cells, map.width, map.height};
    long long first = 0, added = 0;
    bool held = (way.atOnce && RaiseAtOnce(field, dome, r, density, seed, way, &first, &added) == 1) ||
                RaiseOneByOne(field, dome, r, density, seed, way, first);
    if (atOnce)
        *atOnce = added;
    return held;
}

// Bumps dropped at random centres, each sunk by a random depth below 16 r, on a map whose edges
// wrap around. False when a cell would pass the int range (the generator then stopping after the
// bump that passes it). *atOnce as RaiseBumpsThisWay's.
inline bool RaiseBumps(HeightMap &map, int r, int density, uint32_t &seed, long long *atOnce = NULL)
{
    if (atOnce)
        *atOnce = 0;
    for (long long i = 0; i < map.width * map.height; i++)
        map.cells[i] = 0;
    // A map without bumps needs no dome.
    uint32_t look = seed;
    bool any = false;
    DrawBumps(map.width, map.height, r, density, look, [&](long long, long long, long long) { return !(any = true); });
    if (!any) {
        DrawBumps(map.width, map.height, r, density, seed, [](long long, long long, long long) { return true; });
        return true;
    }
    Dome dome;
    dome.Open(r);
    return RaiseBumpsThisWay(map, dome, r, density, seed, ChooseWay(dome, map.width, map.height, r, density, seed),
                             atOnce);
}

} // namespace
