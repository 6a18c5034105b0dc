// The three effects whose work grows with a radius (round soften, skin colour, texture), each timed
// at radii 10, 100, 1000 and 10000 on a 200 x 150 picture and at radius 100 on 1000 x 1000: the
// effect's own call on the whole picture, reading and writing through the pixel services, with a
// progress callback as Apply gives it. A run still going after --limit seconds (default 120) is
// cancelled through that callback and its full time estimated from the rows it finished ("est").
// --smoke runs radii 10 and 1000 on a 40 x 30 picture.
#include "ovrin.h"
#include "image/group.h"
#include "image/imagelist.h"
#include "image/pixels.h"
#include "plugins/params.h"
#include "benchhost.h"
#include <chrono>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

int SoftenEffect(CDIB *, uint32_t *, int, int, int, int, int, QzProgressProc);
int SkinColorEffect(CDIB *, uint32_t *, int, int, int, int, int, QzProgressProc);
int TextureEffect(CDIB *, uint32_t *, int, int, int, int, int, QzProgressProc);

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point g_start;
double g_limit = 120;
int g_calls = 0, g_rowsDone = 0;
bool g_cancelled = false;

// The first call starts the rows; each later one but the last ends a row.
int QZCAPI Progress(int done, int total, int)
{
    if (g_calls++ > 0 && done < total)
        g_rowsDone = g_calls - 1;
    if (std::chrono::duration<double>(Clock::now() - g_start).count() > g_limit) {
        g_cancelled = true;
        return 1;
    }
    return 0;
}

// Skin tones of every shade across the picture, with some darker and bluer pixels and varied
// opacity, so that each effect has its full work: most pixels pass the skin test.
CDIB *SkinPicture(int w, int h)
{
    CDIB *base = NULL;
    if (CreateImageRecord(&base, w, h, 32) != 0 || AddImageGroup(base) != 1)
        return NULL;
    uint32_t *px = (uint32_t *)base->pixels;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint32_t n = (uint32_t)(x * 73856093 ^ y * 19349663) * 2654435761u;
            int r = 170 + (int)(n >> 8 & 63), g = 110 + (int)(n >> 16 & 47), b = 80 + (int)(n >> 24 & 39);
            if ((x / 7 + y / 5) % 9 == 0)
                r = 40, g = 60, b = 150;
            int a = (x + 2 * y) % 13 == 0 ? 0 : 200 + (int)(n & 55);
            px[(size_t)y * w + x] = (uint32_t)a << 24 | (uint32_t)r << 16 | (uint32_t)g << 8 | (uint32_t)b;
        }
    return base;
}

struct Effect {
    const char *name;
    int (*run)(CDIB *, uint32_t *, int, int, int, int, int, QzProgressProc);
    // Parameter texts, "%d" standing for the radius.
    const char *params[4];
};

void SetParams(const Effect &e, int radius)
{
    FreeGlobalParameters();
    for (int i = 0; i < 4 && e.params[i]; i++) {
        char text[32];
        if (strcmp(e.params[i], "%d") == 0)
            snprintf(text, sizeof text, "%d", radius);
        else
            snprintf(text, sizeof text, "%s", e.params[i]);
        SetGlobalParameter(i, text);
    }
}

} // namespace

int main(int argc, char **argv)
{
    bool smoke = false;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--smoke") == 0)
            smoke = true;
        else if (strcmp(argv[i], "--limit") == 0 && i + 1 < argc)
            g_limit = atof(argv[++i]);
    }
    StartWithDefaults();
    const Effect effects[] = {
        {"Round Soften", SoftenEffect, {"%d"}},
        {"SkinColor", SkinColorEffect, {"40", "%d"}},
        {"Texture", TextureEffect, {"%d", "100", "2", "130"}},
    };
    struct Run {
        int w, h, radius;
    };
    std::vector<Run> runs;
    if (smoke) {
        runs = {{40, 30, 10}, {40, 30, 1000}};
    } else {
        for (int r : {10, 100, 1000, 10000})
            runs.push_back({200, 150, r});
        runs.push_back({1000, 1000, 100});
    }
    for (const Run &run : runs) {
        CDIB *base = SkinPicture(run.w, run.h);
        if (!base) {
            fprintf(stderr, "no memory for a %d x %d picture\n", run.w, run.h);
            return 1;
        }
        g_currentGroup = g_lastGroup;
        std::vector<uint32_t> dest((size_t)run.w * run.h);
        for (const Effect &e : effects) {
            SetParams(e, run.radius);
            QzsStartOnImage(base);
            g_calls = g_rowsDone = 0;
            g_cancelled = false;
            g_start = Clock::now();
            int ok = e.run(base, dest.data(), 0, 0, run.w - 1, run.h - 1, 0, Progress);
            double seconds = std::chrono::duration<double>(Clock::now() - g_start).count();
            if (g_cancelled && g_rowsDone > 0)
                printf("%-12s %4dx%-4d radius %5d  est %9.3f s  (cancelled after %d of %d rows in %.1f s)\n", e.name,
                       run.w, run.h, run.radius, seconds * run.h / g_rowsDone, g_rowsDone, run.h, seconds);
            else if (g_cancelled)
                printf("%-12s %4dx%-4d radius %5d  > %.1f s  (cancelled before a row ended)\n", e.name, run.w, run.h,
                       run.radius, seconds);
            else
                printf("%-12s %4dx%-4d radius %5d  %9.3f s%s\n", e.name, run.w, run.h, run.radius, seconds,
                       ok ? "" : "  (refused)");
            fflush(stdout);
        }
    }
    FreeGlobalParameters();
    return 0;
}
