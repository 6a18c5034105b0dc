// The texture effect on a 300 x 200 picture at radii from 1 to ten million, each with every cell a
// bump (density 200 r + 100), with density 1000 and with density 100: the effect's own call on the
// whole picture as Apply makes it (slope distance 2, ratio 130), reading and writing through the
// pixel services, with a progress callback. Each line gives the seconds and whether the texture was
// refused (its heights pass the int range: nothing is written). The module's generator goes on
// from call to call as in the program, so a run gives the same figures on the same machine.
//   bench_texture [--width W --height H]    --smoke: a few radii on 40 x 30
#include "ovrin.h"
#include "image/group.h"
#include "image/imagelist.h"
#include "image/pixels.h"
#include "plugins/params.h"
#include "benchhost.h"
#include <algorithm>
#include <chrono>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

int TextureEffect(CDIB *, uint32_t *, int, int, int, int, int, QzProgressProc);

namespace {

int QZCAPI Progress(int, int, int)
{
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    bool smoke = false;
    int w = 300, h = 200;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--smoke") == 0)
            smoke = true, w = 40, h = 30;
        else if (strcmp(argv[i], "--width") == 0 && i + 1 < argc)
            w = atoi(argv[++i]);
        else if (strcmp(argv[i], "--height") == 0 && i + 1 < argc)
            h = atoi(argv[++i]);
    }
    StartWithDefaults();
    CDIB *base = NoiseBase(std::max(w, h)); // the effect works on its top left corner
    if (!base)
        return 1;
    g_currentGroup = g_lastGroup;
    int side = std::max(w, h);
    std::vector<uint32_t> dest((size_t)side * side);
    std::vector<int> radii = {1, 3, 10, 30, 100, 170, 300, 500, 550, 600, 700, 1000, 1500, 2047, 2048, 3000,
                              5000, 10000, 15000, 20000, 100000, 10000000};
    if (smoke)
        radii = {3, 300, 3000};
    double slowest = 0;
    for (int r : radii)
        for (long long density : {200LL * r + 100, 1000LL, 100LL}) {
            char text[4][24];
            snprintf(text[0], sizeof text[0], "%d", r);
            snprintf(text[1], sizeof text[1], "%lld", density);
            snprintf(text[2], sizeof text[2], "2");
            snprintf(text[3], sizeof text[3], "130");
            FreeGlobalParameters();
            for (int i = 0; i < 4; i++)
                SetGlobalParameter(i, text[i]);
            QzsStartOnImage(base);
            auto start = std::chrono::steady_clock::now();
            int ok = TextureEffect(base, dest.data(), 0, 0, w - 1, h - 1, 0, Progress);
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            slowest = std::max(slowest, seconds);
            printf("texture %dx%d radius %8d density %9lld  %7.3f s%s\n", w, h, r, density, seconds,
                   ok ? "" : "  refused");
            fflush(stdout);
        }
    printf("slowest %.3f s\n", slowest);
    FreeGlobalParameters();
    return 0;
}
