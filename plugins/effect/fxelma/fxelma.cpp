// Texture: the picture seen through a transparent surface of randomly sunk round bumps, shaded by
// the light. The bumps come from the module's own generator, which starts afresh only when the
// module is loaded, so every run after the first gives a new texture.
#include "heights.h"
#include "refract.h"

namespace {

uint32_t s_seed = 1;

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
    if (!RaiseBumps(map, r, density, s_seed)) {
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
