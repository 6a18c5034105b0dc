// The texture effect, the effect's own call on the whole picture as Apply makes it (ratio 130),
// reading and writing through the pixel services, with a progress callback. Each line gives the
// seconds and whether the texture was refused (its heights pass the int range: nothing is
// written). The module's generator goes on from call to call as in the program, so a run gives the
// same figures on the same machine.
//   bench_texture                     photo sizes: radius 1 to 1000, every cell a bump or density
//                                     1000, slope distance 3
//   bench_texture --sweep [--width W --height H]
//                                     300 x 200 (or W x H) at radii from 1 to ten million, each
//                                     with every cell a bump (density 200 r + 100), with density
//                                     1000 and with density 100, slope distance 2
//   bench_texture --case W H R D [E]  one call: W x H, radius R, density D (0: every cell a bump),
//                                     slope distance E (3)
//   bench_texture --cancel [W H R D]  the call cancelled at its first progress report (2048 x 2048,
//                                     radius 1000, density 1000 unless given), three times: the
//                                     seconds to that report, made while the height map is made,
//                                     and from the cancel to the call's return
//   --smoke                           a few radii on 40 x 30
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

struct Case {
    int width, height, radius;
    long long density; // 0: every cell a bump
    int slope;
};

// One call on the top left corner of the noise picture.
double Run(CDIB *base, uint32_t *dest, const Case &c, bool *refused)
{
    long long density = c.density > 0 ? c.density : 200LL * c.radius + 100;
    char text[4][24];
    snprintf(text[0], sizeof text[0], "%d", c.radius);
    snprintf(text[1], sizeof text[1], "%lld", density);
    snprintf(text[2], sizeof text[2], "%d", c.slope);
    snprintf(text[3], sizeof text[3], "130");
    FreeGlobalParameters();
    for (int i = 0; i < 4; i++)
        SetGlobalParameter(i, text[i]);
    QzsStartOnImage(base);
    auto start = std::chrono::steady_clock::now();
    int ok = TextureEffect(base, dest, 0, 0, c.width - 1, c.height - 1, 0, Progress);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    *refused = !ok;
    printf("texture %5dx%-5d radius %8d density %10lld slope %d  %8.3f s%s\n", c.width, c.height, c.radius,
           density, c.slope, seconds, ok ? "" : "  refused");
    fflush(stdout);
    return seconds;
}

// The first report answered with a cancel, when it came noted.
std::chrono::steady_clock::time_point s_cancelled;
int s_reports;
int QZCAPI CancelAtFirst(int, int, int)
{
    if (s_reports++ == 0)
        s_cancelled = std::chrono::steady_clock::now();
    return 1;
}

void RunCancelled(CDIB *base, uint32_t *dest, const Case &c)
{
    long long density = c.density > 0 ? c.density : 200LL * c.radius + 100;
    char text[4][24];
    snprintf(text[0], sizeof text[0], "%d", c.radius);
    snprintf(text[1], sizeof text[1], "%lld", density);
    snprintf(text[2], sizeof text[2], "%d", c.slope);
    snprintf(text[3], sizeof text[3], "130");
    FreeGlobalParameters();
    for (int i = 0; i < 4; i++)
        SetGlobalParameter(i, text[i]);
    QzsStartOnImage(base);
    s_reports = 0;
    auto start = std::chrono::steady_clock::now();
    int ok = TextureEffect(base, dest, 0, 0, c.width - 1, c.height - 1, 0, CancelAtFirst);
    auto end = std::chrono::steady_clock::now();
    auto seconds = [](std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); };
    if (s_reports == 0) {
        printf("texture %5dx%-5d radius %8d density %10lld  no report, %s in %.3f s\n", c.width, c.height, c.radius,
               density, ok ? "done" : "refused", seconds(end - start));
    } else {
        printf("texture %5dx%-5d radius %8d density %10lld  first report %.3f s, cancel to return %.3f s%s\n",
               c.width, c.height, c.radius, density, seconds(s_cancelled - start), seconds(end - s_cancelled),
               ok ? "  (not cancelled)" : "");
    }
    fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<Case> cases;
    bool sweep = false, smoke = false, cancel = false;
    int w = 300, h = 200;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--smoke") == 0)
            smoke = true;
        else if (strcmp(argv[i], "--sweep") == 0)
            sweep = true;
        else if (strcmp(argv[i], "--cancel") == 0) {
            cancel = true;
            Case c = {2048, 2048, 1000, 1000, 3};
            if (i + 4 < argc && argv[i + 1][0] != '-') {
                c = {atoi(argv[i + 1]), atoi(argv[i + 2]), atoi(argv[i + 3]), atoll(argv[i + 4]), 3};
                i += 4;
            }
            cases.push_back(c);
        }
        else if (strcmp(argv[i], "--width") == 0 && i + 1 < argc)
            w = atoi(argv[++i]);
        else if (strcmp(argv[i], "--height") == 0 && i + 1 < argc)
            h = atoi(argv[++i]);
        else if (strcmp(argv[i], "--case") == 0 && i + 4 < argc) {
            Case c = {atoi(argv[i + 1]), atoi(argv[i + 2]), atoi(argv[i + 3]), atoll(argv[i + 4]), 3};
            i += 4;
            if (i + 1 < argc && argv[i + 1][0] != '-')
                c.slope = atoi(argv[++i]);
            cases.push_back(c);
        }
    }
    if (smoke) {
        for (int r : {3, 300, 3000})
            cases.push_back({40, 30, r, 0, 2});
    } else if (sweep) {
        for (int r : {1, 3, 10, 30, 100, 170, 300, 500, 550, 600, 700, 1000, 1500, 2047, 2048, 3000, 5000, 10000,
                      15000, 20000, 100000, 10000000})
            for (long long density : {0LL, 1000LL, 100LL})
                cases.push_back({w, h, r, density, 2});
    } else if (cases.empty()) {
        cases = {{300, 200, 100, 0, 3},   {300, 200, 1000, 0, 3},    {600, 400, 300, 0, 3},
                 {600, 400, 1000, 0, 3},  {1024, 768, 300, 0, 3},    {1024, 768, 1000, 0, 3},
                 {1021, 1019, 100, 0, 3}, {1021, 1019, 1000, 0, 3},  {2048, 2048, 100, 0, 3},
                 {2048, 2048, 1000, 0, 3}, {4096, 4096, 1, 0, 3},    {4096, 4096, 10, 0, 3},
                 {4096, 4096, 100, 0, 3}, {1021, 1019, 1000, 1000, 3}, {2048, 2048, 1000, 1000, 3}};
    }
    StartWithDefaults();
    int side = 1;
    for (const Case &c : cases)
        side = std::max(side, std::max(c.width, c.height));
    CDIB *base = NoiseBase(side);
    if (!base)
        return 1;
    g_currentGroup = g_lastGroup;
    std::vector<uint32_t> dest((size_t)side * side);
    if (cancel) {
        for (int run = 0; run < 3; run++)
            for (const Case &c : cases)
                RunCancelled(base, dest.data(), c);
        FreeGlobalParameters();
        return 0;
    }
    double slowest = 0, slowestRefusal = 0;
    for (const Case &c : cases) {
        bool refused = false;
        double seconds = Run(base, dest.data(), c, &refused);
        (refused ? slowestRefusal : slowest) = std::max(refused ? slowestRefusal : slowest, seconds);
    }
    printf("slowest %.3f s, slowest refusal %.3f s\n", slowest, slowestRefusal);
    FreeGlobalParameters();
    return 0;
}
