// The texture's height map made every way the module can make it (bump by bump from its own
// cells, by bands of folded cells, all at once through the transform, and at once up to where the
// heights may pass the int range), against the formula: each bump, in the order drawn, adds its
// dome's heights above its depth to every cell it falls on as the map wraps; the first bump that
// takes a cell past the int range refuses the map, and the generator stops after it. Every way
// gives the same map, so how many bumps the batch took at once is what tells that it ran.
#include "../../plugins/effect/fxelma/heights.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

namespace {

struct Made {
    bool held;
    uint32_t seed;   // the generator afterwards
    long long bumps; // how many were added, the one that passes the int range included
    std::vector<long long> cells;
};

Made ByFormula(int w, int h, int r, int density, uint32_t seed)
{
    auto random = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (int)(seed >> 16 & 0x7FFF);
    };
    Made m{true, 0, 0, std::vector<long long>((size_t)w * h, 0)};
    for (int i = 0; i < h && m.held; i++)
        for (int c = 0; c < w && m.held; c++) {
            if (random() % (200LL * r + 100) >= density)
                continue;
            long long sink = random() % (16LL * r), r2 = (long long)r * r;
            m.bumps++;
            for (long long dy = -r; dy <= r; dy++)
                for (long long dx = -r; dx <= r; dx++) {
                    long long d2 = dx * dx + dy * dy;
                    long long dome = d2 < r2 ? std::max(0LL, (long long)(16 * sqrt((double)(r2 - d2)) + 0.5)) : 0;
                    m.cells[(size_t)(((i + dy) % h + h) % h) * w + ((c + dx) % w + w) % w] += std::max(0LL, dome - sink);
                }
            for (long long v : m.cells)
                m.held = m.held && v <= INT32_MAX;
        }
    m.seed = seed;
    return m;
}

TEST(TextureHeights, EveryWayGivesTheFormulasMapAndStopsWhereItPassesTheIntRange)
{
    struct Case {
        int w, h, r, density;
    } cases[] = {
        {3, 80, 4, 900},    // rows of the domes wider than the map, folded onto it
        {3, 80, 40, 2000},  // ... many times over
        {1, 9, 5, 1100},    {9, 1, 5, 1100}, {25, 20, 12, 2500},
        {40, 30, 60, 12100}, // every cell a bump
        {17, 11, 130, 4000}, // domes wider than the map many times over
        {9, 7, 2100, 1500},  // heights worked out, not read from a table
        {6, 4, 600, INT32_MAX}, // every cell a bump: the heights pass the int range
        {5, 3, 300, INT32_MAX},
    };
    int refused = 0;
    for (const Case &c : cases)
        for (uint32_t start : {1u, 977u}) {
            Made want = ByFormula(c.w, c.h, c.r, c.density, start);
            refused += !want.held;
            long long sink = std::min(16LL * c.r, 32767LL);
            Way ways[] = {
                {false, false, 1, 0, 1},    // one by one, each bump's own cells
                {false, false, 1, sink, 7}, // one by one, bands of folded cells
                {true, false, 9, 0, 1},     // all at once
                {true, true, 5, sink, 3},   // at once as far as no cell can pass, then one by one
            };
            Dome dome;
            dome.Open(c.r);
            for (size_t k = 0; k < sizeof ways / sizeof ways[0]; k++) {
                std::vector<int> cells((size_t)c.w * c.h, 0);
                HeightMap map = {cells.data(), c.w, c.h};
                uint32_t seed = start;
                long long atOnce = -1;
                bool held = RaiseBumpsThisWay(map, dome, c.r, c.density, seed, ways[k], &atOnce);
                std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " radius " +
                                   std::to_string(c.r) + " seed " + std::to_string(start) + " way " + std::to_string(k);
                ASSERT_EQ(held, want.held) << what;
                EXPECT_EQ(seed, want.seed) << what;
                if (held) {
                    EXPECT_EQ(std::vector<long long>(cells.begin(), cells.end()), want.cells) << what;
                }
                // The batch took every bump when all go at once, the first ones at least when only
                // those that cannot pass the int range do; never the one that passes it, and none at
                // all one by one. Each way gives the same map, so only this tells that it ran.
                if (!ways[k].atOnce) {
                    EXPECT_EQ(atOnce, 0) << what;
                } else if (held && !ways[k].passes) {
                    EXPECT_EQ(atOnce, want.bumps) << what;
                } else {
                    EXPECT_LE(atOnce, held ? want.bumps : want.bumps - 1) << what;
                    if (held) {
                        EXPECT_GT(atOnce, 0) << what;
                    }
                }
            }
        }
    EXPECT_GE(refused, 3); // the cases reach the int range
}

// The way the effect chooses when every cell is a bump reaching over much of the map: all at once;
// where the heights pass the int range (radius 700 on 300 x 200), most of the bumps before the one
// that passes it still at once. How many bumps were drawn is read from the generator: two numbers a
// cell.
TEST(TextureHeights, ManyWideBumpsAreAddedAtOnce)
{
    struct Case {
        int w, h, r;
        bool held;
    } cases[] = {{120, 100, 60, true}, {300, 200, 700, false}};
    for (const Case &c : cases) {
        std::vector<int> cells((size_t)c.w * c.h, 0);
        HeightMap map = {cells.data(), c.w, c.h};
        uint32_t seed = 1;
        long long atOnce = -1, drawn = 0;
        ASSERT_EQ(RaiseBumps(map, c.r, 200 * c.r + 100, seed, &atOnce), c.held) << c.r;
        uint32_t s = 1;
        for (; s != seed && drawn < 2LL * c.w * c.h; drawn++)
            s = s * 1103515245u + 12345u;
        ASSERT_EQ(s, seed) << c.r;
        long long bumps = drawn / 2;
        if (c.held) {
            EXPECT_EQ(bumps, (long long)c.w * c.h) << c.r;
            EXPECT_EQ(atOnce, bumps) << c.r;
        } else {
            EXPECT_GT(atOnce, bumps / 2) << c.r;
            EXPECT_LT(atOnce, bumps) << c.r;
        }
    }
}

} // namespace
