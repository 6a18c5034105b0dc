// Texture: the picture seen through a transparent surface of randomly sunk round bumps, shaded by
// the light. The bumps come from the module's own generator, which starts afresh only when the
// module is loaded, so every run after the first gives a new texture.
#include "texture.h"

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
    return Texture(a, r, density, e, n, s_seed);
}

QZ_EFFECT_ENTRY(TextureEffect)
