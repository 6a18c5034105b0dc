// The texture's height map against the formula: each bump, in the order drawn, adds its dome's
// heights above its depth to every cell it falls on as the map wraps, and the map is refused when
// a cell passes the int range; the generator always goes through the whole draw, a number for
// every cell and one more for every bump. The map is made against any reference depth, in bands
// of rows, and refused at once when the bumps' volumes alone are more than the map holds.
#include "testsupport.h"
#include "image/group.h"
#include "image/imagelist.h"
#include "image/pixels.h"
#include "../../plugins/effect/fxelma/texture.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

uint32_t Step(uint32_t seed) { return seed * 1103515245u + 12345u; }

long long DomeAt(long long r, long long dx, long long dy)
{
    long long d2 = dx * dx + dy * dy, r2 = r * r;
    return d2 < r2 ? std::max(0LL, (long long)(16 * sqrt((double)(r2 - d2)) + 0.5)) : 0;
}

struct Made {
    bool held;
    uint32_t seed; // after the whole draw
    std::vector<long long> cells;
};

Made ByFormula(int w, int h, int r, int density, uint32_t seed)
{
    auto random = [&seed] {
        seed = Step(seed);
        return (int)(seed >> 16 & 0x7FFF);
    };
    Made m{true, 0, std::vector<long long>((size_t)w * h, 0)};
    for (int i = 0; i < h; i++)
        for (int c = 0; c < w; c++) {
            if (random() % (200LL * r + 100) >= density)
                continue;
            long long sink = random() % (16LL * r);
            for (long long dy = -r; dy <= r; dy++)
                for (long long dx = -r; dx <= r; dx++)
                    m.cells[(size_t)(((i + dy) % h + h) % h) * w + ((c + dx) % w + w) % w] +=
                        std::max(0LL, DomeAt(r, dx, dy) - sink);
        }
    for (long long v : m.cells)
        m.held = m.held && v <= INT32_MAX;
    m.seed = seed;
    return m;
}

struct Case {
    int w, h, r, density;
};

std::string Name(const Case &c, uint32_t start)
{
    return std::to_string(c.w) + "x" + std::to_string(c.h) + " radius " + std::to_string(c.r) + " density " +
           std::to_string(c.density) + " seed " + std::to_string(start);
}

// The rows first .. first + count - 1 (wrapped) made as a band, against the formula's.
void ExpectBand(const Case &c, uint32_t start, const Made &want, long long first, long long count, HeightsWay way)
{
    HeightMap map;
    ASSERT_TRUE(map.Open(c.w, c.h, c.r, first, count));
    uint32_t seed = start;
    Heights got = RaiseBumps(map, c.r, c.density, seed, [] { return true; }, &way);
    std::string what = Name(c, start) + " rows from " + std::to_string(first) + " count " + std::to_string(count);
    ASSERT_EQ(got == Heights::Made, want.held) << what;
    EXPECT_EQ(seed, want.seed) << what;
    for (long long k = 0; want.held && k < count; k++)
        for (int x = 0; x < c.w; x++) {
            long long y = (first + k) % c.h;
            ASSERT_EQ(map.At(x, y), want.cells[(size_t)y * c.w + x]) << what << " at " << x << "," << y;
        }
}

// Every reference depth gives the formula's map, and so do bands of rows; what the heights pass
// the int range is refused however the map is made, the generator left after the whole draw.
TEST(TextureHeights, EveryReferenceAndBandGivesTheFormulasMap)
{
    const Case cases[] = {
        {3, 80, 4, 900},        // rows of the domes wider than the map, folded onto it
        {3, 80, 40, 2000},      // ... many times over
        {1, 9, 5, 1100},        {9, 1, 5, 1100},
        {25, 20, 12, 2500},     // every cell a bump
        {30, 20, 5, 1100},      // rows padded for the domes' ends
        {40, 30, 60, 12100},    // every cell a bump reaching over much of the map
        {40, 30, 60, 6000},     // half the cells
        {17, 11, 130, 4000},    // domes wider than the map many times over
        {9, 7, 2100, 1500},     // heights worked out, not read from a table
        {5, 3, 300, INT32_MAX}, // every cell a bump, close to the int range
        {6, 4, 600, INT32_MAX}, // past it
    };
    int refused = 0;
    for (const Case &c : cases)
        for (uint32_t start : {1u, 977u}) {
            Made want = ByFormula(c.w, c.h, c.r, c.density, start);
            refused += !want.held;
            long long top = 16LL * c.r;
            for (long long reference : {-1LL, 0LL, top / 2, top - 1, top}) {
                HeightsWay way;
                way.judgeVolume = false; // the map itself must show what passes the range
                way.takeReference = reference;
                ExpectBand(c, start, want, 0, c.h, way);
            }
            HeightsWay chosen;
            ExpectBand(c, start, want, c.h - 1, std::min(c.h, 3), chosen);
            ExpectBand(c, start, want, c.h / 2, 1, chosen);
        }
    EXPECT_GE(refused, 2); // the cases reach the int range
}

// The map of every cell a bump is made against a reference depth below the top: most of each
// bump's dome then goes in with the reference's, all bumps' at once. Sparse bumps are added each
// from its own depth; when their domes reach across the map many times over, dome row by dome row
// for all of them. Each gives the formula's map, so only the way taken tells which ran.
TEST(TextureHeights, DenseBumpsGoInAgainstAReferenceAndWideDomesRowByRow)
{
    struct Way {
        Case c;
        bool below, wide;
    } ways[] = {{{40, 30, 60, 12100}, true, false}, {{64, 48, 20, 4100}, true, false},
                {{25, 20, 12, 200}, false, false},  {{60, 40, 400, 1000}, false, true},
                {{7, 50, 90, 1000}, false, true}};
    for (const Way &w : ways) {
        Made want = ByFormula(w.c.w, w.c.h, w.c.r, w.c.density, 1);
        HeightMap map;
        ASSERT_TRUE(map.Open(w.c.w, w.c.h, w.c.r));
        uint32_t seed = 1;
        HeightsWay way;
        ASSERT_EQ(RaiseBumps(map, w.c.r, w.c.density, seed, [] { return true; }, &way), Heights::Made);
        EXPECT_EQ(way.reference < 16LL * w.c.r, w.below) << Name(w.c, 1) << " reference " << way.reference;
        EXPECT_EQ(way.wide, w.wide) << Name(w.c, 1);
        for (int y = 0; y < w.c.h; y++)
            for (int x = 0; x < w.c.w; x++)
                ASSERT_EQ(map.At(x, y), want.cells[(size_t)y * w.c.w + x]) << Name(w.c, 1);
    }
}

// What a bump sunk by e adds, sum of (dome - e) over the cells above e, counted by the levels and
// bounded from below by the dome's shape where they are not counted.
TEST(TextureHeights, VolumesOfTheBumps)
{
    for (int r : {1, 2, 7, 60, 400}) {
        Dome dome;
        dome.Open(r, 1 << 20);
        Levels levels;
        ASSERT_TRUE(levels.Open(dome, [] { return true; }));
        std::vector<long long> heights;
        for (long long dy = -r; dy <= r; dy++)
            for (long long dx = -r; dx <= r; dx++)
                heights.push_back(DomeAt(r, dx, dy));
        for (long long e : {0LL, 1LL, 16LL * r / 3, 16LL * r - 1}) {
            unsigned long long volume = 0, cells = 0;
            for (long long v : heights)
                if (v > e)
                    volume += (unsigned long long)(v - e), cells++;
            EXPECT_EQ(levels.Volume(e), volume) << r << " " << e;
            EXPECT_EQ(levels.Cells(e), cells) << r << " " << e;
            double least = VolumeAtLeast(r, (double)e);
            EXPECT_LE(least, (double)volume) << r << " " << e;
            if (r >= 60 && e < 16LL * r / 2) {
                EXPECT_GT(least, (1 - 3.0 / r) * (double)volume) << r << " " << e;
            }
        }
    }
    // Far wider domes: the bound against the volume worked out row by row.
    for (long long r : {3000LL, 8000LL}) {
        long double volume = 0;
        for (long long dy = -r; dy <= r; dy++) {
            long long dx = 0;
            while (DomeAt(r, dx, dy) > 0) {
                volume += (long double)DomeAt(r, dx, dy) * (dx ? 2 : 1);
                dx++;
            }
        }
        double least = VolumeAtLeast((double)r, 0);
        EXPECT_LE(least, (double)volume) << r;
        EXPECT_GT(least, 0.999 * (double)volume) << r;
    }
}

// When the bumps' volumes alone are more than the map's cells can hold below the int range, the
// map is refused before any bump is added: the tick is asked only while the bumps are drawn and
// the dome is counted, the generator left after the whole draw.
TEST(TextureHeights, RefusedAtOnceWhenTheVolumesPassWhatTheMapHolds)
{
    struct Refusal {
        Case c;
    } refusals[] = {{{2048, 2048, 1000, 200100}}, {{300, 200, 100000, 1000}}, {{6, 4, 600, INT32_MAX}}};
    for (const Refusal &f : refusals) {
        HeightMap map;
        ASSERT_TRUE(map.Open(f.c.w, f.c.h, f.c.r));
        uint32_t seed = 1, after = 1;
        long long draws = 0;
        for (long long i = 0; i < (long long)f.c.w * f.c.h; i++) {
            after = Step(after);
            if ((int)(after >> 16 & 0x7FFF) % (200LL * f.c.r + 100) < f.c.density)
                after = Step(after), draws++;
        }
        long long ticks = 0;
        HeightsWay way;
        EXPECT_EQ(RaiseBumps(map, f.c.r, f.c.density, seed, [&] { return ++ticks > 0; }, &way), Heights::Refused)
            << Name(f.c, 1);
        EXPECT_TRUE(way.byVolume) << Name(f.c, 1);
        EXPECT_GT(draws, 0);
        EXPECT_EQ(seed, after) << Name(f.c, 1);
        EXPECT_LE(ticks, f.c.h + std::min(f.c.r, (int)kCountedRadius) + 1) << Name(f.c, 1);
    }
}

// A tick that cancels stops the map at once and leaves the generator where it was.
TEST(TextureHeights, ACancelledMapLeavesTheGenerator)
{
    HeightMap map;
    ASSERT_TRUE(map.Open(600, 400, 300));
    uint32_t seed = 977;
    long long ticks = 0;
    EXPECT_EQ(RaiseBumps(map, 300, 60100, seed, [&] { return ++ticks < 500; }), Heights::Cancelled);
    EXPECT_EQ(ticks, 500);
    EXPECT_EQ(seed, 977u);
}

// The texture over a picture with its map held whole, and in bands of a few rows when the map may
// take only so many cells: the same pixels, and the same generator afterwards; a refused map in
// bands writes nothing.
class TextureBandsTest : public HostTest {
protected:
    CDIB *base = nullptr;
    static const int kW = 40, kH = 31;

    void SetUp() override
    {
        HostTest::SetUp();
        ASSERT_EQ(CreateImageRecord(&base, kW, kH, 32), 0);
        ASSERT_EQ(AddImageGroup(base), 1);
        g_currentGroup = g_lastGroup;
        uint32_t *px = (uint32_t *)base->pixels;
        for (int i = 0; i < kW * kH; i++)
            px[i] = 0xFF000000u | (uint32_t)(i * 2654435761u >> 8);
    }
    // The texture over the rectangle (1, 2) - (38, 29), the map held to mostCells cells.
    int Run(int r, int density, int e, uint32_t &seed, long long mostCells, std::vector<uint32_t> *dest)
    {
        dest->assign((size_t)kW * kH, 0x12345678u);
        QzsStartOnImage(base);
        fx::Area a{base, dest->data(), 1, 2, 38, 29, 0, NULL};
        return Texture(a, r, density, e, 0.9, seed, mostCells);
    }
};

TEST_F(TextureBandsTest, BandsGiveTheWholeMapsPicture)
{
    struct Band {
        int r, density, e;
        long long mostCells;
    } bands[] = {{4, 900, 2, 38 * 7}, {4, 900, 5, 38 * 12}, {12, 2500, 3, 38 * 9}, {40, 8100, 1, 38 * 3}};
    for (const Band &b : bands) {
        uint32_t whole = 5, banded = 5;
        std::vector<uint32_t> want, got;
        ASSERT_EQ(Run(b.r, b.density, b.e, whole, INT64_MAX, &want), 1);
        ASSERT_EQ(Run(b.r, b.density, b.e, banded, b.mostCells, &got), 1) << b.r;
        EXPECT_EQ(got, want) << b.r << " " << b.mostCells;
        EXPECT_EQ(banded, whole) << b.r;
    }
    // Refused in bands: nothing written, the generator after the whole draw as for the whole map.
    uint32_t whole = 5, banded = 5;
    std::vector<uint32_t> want, got;
    EXPECT_EQ(Run(5000, 3000, 2, whole, INT64_MAX, &want), 0);
    EXPECT_EQ(Run(5000, 3000, 2, banded, 38 * 8, &got), 0);
    EXPECT_EQ(got, std::vector<uint32_t>((size_t)kW * kH, 0x12345678u));
    EXPECT_EQ(banded, whole);
    EXPECT_NE(whole, 5u);
}

} // namespace
