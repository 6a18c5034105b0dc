// Round soften against its cone weights (worked by hand for radius 2, and computed here for
// others) with opacity-weighted means; skin colour against its hue and saturation weights, the
// like-coloured neighbour mean and the brightness gain.
#include "effect_fixture.h"
#include <algorithm>
#include <stdlib.h>

namespace {

using namespace ref;

class SoftenEffectTest : public EffectModuleTest {};

int Cone(int r, int dx, int dy)
{
    int w = 16 * r - (int)(16 * sqrt((double)(dx * dx + dy * dy)));
    return w > 0 ? w : 0;
}

// The weights' sum, SW.
long long ConeTotal(int r)
{
    long long total = 0;
    for (int dy = -r; dy <= r; dy++)
        for (int dx = -r; dx <= r; dx++)
            total += Cone(r, dx, dy);
    return total;
}

// The formula read directly: every sample of the window, clamped onto the picture, weighed by the
// cone and its opacity.
Out SoftenReference(const Picture &p, int x, int y, int r, long long total)
{
    long long s[3] = {}, sa = 0;
    for (int dy = -r; dy <= r; dy++)
        for (int dx = -r; dx <= r; dx++) {
            int w = Cone(r, dx, dy);
            if (!w)
                continue;
            uint32_t c = p.At(x + dx, y + dy);
            long long aw = (long long)A(c) * w;
            for (int k = 0; k < 3; k++)
                s[k] += Channel(c, k) * aw;
            sa += aw;
        }
    uint32_t own = p.At(x, y);
    int a = (int)(sa / total);
    if (!sa)
        return Out{true, Argb(a, R(own), G(own), B(own))};
    return Out{true, Argb(a, (int)(s[2] / sa), (int)(s[1] / sa), (int)(s[0] / sa))};
}

TEST_F(SoftenEffectTest, ConeWeightsWorkedByHand)
{
    // One white pixel on opaque black: each result is 255 x weight / 136, the weights of radius 2
    // being 32 in the centre, 16 beside it, 10 on the diagonals and 0 two steps straight away.
    MakePicture(9, 9, [](int x, int y) { return x == 4 && y == 4 ? 0xFFFFFFFFu : 0xFF000000u; });
    Params({"2"});
    std::vector<uint32_t> dest;
    ASSERT_EQ(Run("Round Soften", Rect{0, 0, 8, 8}, &dest), 1);
    auto at = [&](int x, int y) { return dest[y * 9 + x]; };
    EXPECT_EQ(at(4, 4), 0xFF3C3C3Cu); // 255 x 32 / 136 = 60
    EXPECT_EQ(at(5, 4), 0xFF1E1E1Eu); // 16: 30
    EXPECT_EQ(at(4, 3), 0xFF1E1E1Eu);
    EXPECT_EQ(at(3, 5), 0xFF121212u); // 10: 18
    EXPECT_EQ(at(6, 4), 0xFF000000u);
    // Radius 1 weighs the centre alone: the picture stays as it was.
    MakeMixedPicture();
    Params({"1"});
    ASSERT_EQ(Run("Round Soften", Rect{0, 0, 15, 11}, &dest), 1);
    EXPECT_EQ(dest, pic.px);
}

TEST_F(SoftenEffectTest, SoftenIsAnOpacityWeightedMean)
{
    MakeMixedPicture(20, 15);
    Rect rect{2, 1, 17, 13};
    for (int r : {2, 3, 6, 105}) { // any radius: 105 reaches far past the picture's edges
        char text[8];
        snprintf(text, sizeof text, "%d", r);
        Params({text});
        std::vector<uint32_t> dest;
        ASSERT_EQ(Run("Round Soften", rect, &dest), 1);
        long long total = ConeTotal(r);
        ExpectPixels(text, rect, dest,
                     [&](const Picture &p, const Rect &, int x, int y) { return SoftenReference(p, x, y, r, total); });
    }
    // A window that is clear all over keeps the pixel's own colour, with no opacity.
    MakePicture(7, 7, [](int x, int y) { return (uint32_t)(x * 30) << 16 | (uint32_t)(y * 30); });
    Params({"3"});
    std::vector<uint32_t> dest;
    ASSERT_EQ(Run("Round Soften", Rect{0, 0, 6, 6}, &dest), 1);
    EXPECT_EQ(dest, pic.px);
}


// Windows far wider than the picture, on pictures of one row or column, rectangles reaching past
// the picture and a region: each written pixel is the formula's, exactly.
TEST_F(SoftenEffectTest, AnyRadiusGivesTheFormulaExactly)
{
    struct Case {
        int w, h;
        Rect rect;
        int r;
        bool region; // write only where the mask holds region 1
    } cases[] = {
        {9, 7, {1, 2, 7, 5}, 4, false},   {9, 7, {0, 0, 8, 6}, 9, true},    {7, 5, {0, 0, 6, 4}, 40, false},
        {6, 5, {0, 0, 5, 4}, 300, true},  {1, 6, {0, 0, 0, 5}, 250, false}, {6, 1, {0, 0, 5, 0}, 250, false},
        {2, 2, {0, 0, 1, 1}, 1000, false}, {5, 4, {-2, -1, 6, 5}, 30, false}, {3, 3, {1, 1, 1, 1}, 2, false},
    };
    for (const Case &c : cases) {
        MakePicture(c.w, c.h, [](int x, int y) {
            uint32_t n = (uint32_t)(x * 73856093 ^ y * 19349663) * 2654435761u;
            int a = (x + y) % 4 == 0 ? 0 : (int)(n >> 24 | 1);
            return Argb(a, (int)(n & 255), (int)(n >> 8 & 255), (30 * x + 7 * y) & 255);
        });
        std::vector<uint8_t> inRegion((size_t)c.w * c.h, 0);
        if (c.region) {
            free(image.mask);
            image.mask = (uint8_t *)calloc((size_t)c.w * c.h, 1);
            for (int i = 0; i < c.w * c.h; i++)
                image.mask[i] = inRegion[i] = i % 3 != 1;
            StartOnPlainImage(&image);
        }
        char text[16];
        snprintf(text, sizeof text, "%d", c.r);
        Params({text});
        std::vector<uint32_t> dest;
        QzcEffectProc effect = Effect("Round Soften");
        ASSERT_NE(effect, nullptr);
        dest.assign(pic.px.size(), kUnwritten);
        ASSERT_EQ(effect(&image, dest.data(), c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, c.region ? 1 : 0,
                         nullptr),
                  1)
            << text;
        long long total = ConeTotal(c.r);
        ExpectPixels(text, c.rect, dest, [&](const Picture &p, const Rect &, int x, int y) {
            if (c.region && !inRegion[(size_t)y * c.w + x])
                return Out{false, 0};
            return SoftenReference(p, x, y, c.r, total);
        });
    }
}

// Skin colour's weight of a pixel from its hue and saturation; 0 at or below the mean brightness.
int SkinWeightOf(uint32_t own, long long mean)
{
    int h, s, v;
    QzsRGBtoHSV(R(own), G(own), B(own), &h, &s, &v);
    if (v <= mean)
        return 0;
    double hh = h > 2800 ? h - 3060 : h, d = fabs(145 - hh);
    int wh = d < 145 ? 255 : d > 205 ? 0 : (int)(255 - (d - 145) * 255 / 60);
    int ws = s > 70 ? 255 : 128 - (127 * s - 8890) / 40;
    return wh * ws / 255;
}

// The pixel blended towards its neighbours' mean by the weight w, then brightened by the gain.
Out SkinBlend(uint32_t own, int w, const long long mean[3], int gain)
{
    int c1[3], h, s, v, red, green, blue;
    for (int k = 0; k < 3; k++)
        c1[k] = Clamp((w * mean[k] + (255 - w) * (long long)Channel(own, k)) / 255, 0, 255);
    QzsRGBtoHSV(c1[2], c1[1], c1[0], &h, &s, &v);
    v = Clamp(v + (long long)w * gain / 255, 0, 511);
    QzsHSVtoRGB(h, s, v, &red, &green, &blue);
    return Out{true, Argb(A(own), red, green, blue)};
}

// Skin colour, worked from its weights; the host's HSV conversion is the one the module is given.
Out SkinReference(const Picture &p, const Rect &r, int x, int y, int gain, int radius, long long mean)
{
    uint32_t own = p.At(x, y);
    int w = SkinWeightOf(own, mean), red = R(own), green = G(own), blue = B(own);
    if (!w)
        return Out{true, own};
    long long sum[3] = {}, n = 0;
    for (int dy = -radius; dy <= radius; dy++)
        for (int dx = -radius; dx <= radius; dx++) {
            uint32_t c = p.At(x + dx, y + dy);
            if (abs(R(c) - red) < 20 && abs(G(c) - green) < 20 && abs(B(c) - blue) < 20) {
                for (int k = 0; k < 3; k++)
                    sum[k] += Channel(c, k);
                n++;
            }
        }
    long long nearby[3];
    for (int k = 0; k < 3; k++)
        nearby[k] = n ? sum[k] / n : Channel(own, k);
    return SkinBlend(own, w, nearby, gain);
}

TEST_F(SoftenEffectTest, SkinColourSmoothsAndBrightensOnlySkinAboveTheMean)
{
    // Skin-like tones of every saturation (some pale enough to weigh past 255), reds on both sides
    // of the hue circle, and dark and blue pixels that must stay.
    MakePicture(18, 14, [](int x, int y) {
        if (x < 3)
            return Argb(200, 20 + 5 * y, 30, 90); // dark blue
        int r = 160 + 6 * (x % 16), g = 110 + 9 * y - 3 * x, b = 80 + 7 * ((x * y) % 11);
        if (y > 10)
            b = r - 4 - x % 3; // nearly grey: low saturation
        if (x > 14)
            b = g + 6; // just below a full turn of hue
        return Argb(90 + x, Clamp(r, 0, 255), Clamp(g, 0, 255), Clamp(b, 0, 255));
    });
    Rect rect{1, 1, 16, 12};
    long long sum = 0, count = 0;
    for (int y = rect.top; y <= rect.bottom; y++)
        for (int x = rect.left; x <= rect.right; x++, count++)
            sum += Luma(pic.At(x, y));
    struct Case {
        const char *p0, *p1;
        int gain, radius;
    } cases[] = {{"40", "1", 40, 1}, {"0", "0", 0, 0}, {"-60", "2", -60, 2}, {"300", "-4", 300, -4}, {"40", "103", 40, 103}};
    int changed = 0;
    for (const Case &c : cases) {
        Params({c.p0, c.p1});
        std::vector<uint32_t> dest;
        ASSERT_EQ(Run("SkinColor", rect, &dest), 1);
        ExpectPixels(c.p0, rect, dest, [&](const Picture &p, const Rect &r, int x, int y) {
            return SkinReference(p, r, x, y, c.gain, c.radius, sum / count);
        });
        for (int y = rect.top; y <= rect.bottom; y++)
            for (int x = rect.left; x <= rect.right; x++)
                changed += dest[y * pic.w + x] != pic.At(x, y);
    }
    EXPECT_GT(changed, 100); // the fixture does reach the skin branch
    // Dark blue stays.
    Params({"40", "1"});
    std::vector<uint32_t> dest;
    ASSERT_EQ(Run("SkinColor", rect, &dest), 1);
    EXPECT_EQ(dest[5 * pic.w + 1], pic.At(1, 5));
}

// How many samples of [c - r, c + r] read pixel i of an axis of n pixels, reads outside being
// clamped onto the first and last pixels.
long long Reads(long long c, long long r, long long i, long long n)
{
    long long from = i == 0 ? c - r : i, to = i == n - 1 ? c + r : i;
    from = std::max(from, c - r), to = std::min(to, c + r);
    return std::max(0LL, to - from + 1);
}

// Skin colour with the neighbour mean taken pixel by pixel of the picture, each counted as often as
// samples of the square read it: the same formula for squares too wide to walk.
Out SkinByReads(const Picture &p, int x, int y, int gain, long long radius, long long mean)
{
    uint32_t own = p.At(x, y);
    int w = SkinWeightOf(own, mean), red = R(own), green = G(own), blue = B(own);
    if (!w)
        return Out{true, own};
    uint64_t sum[3] = {}, n = 0; // radii up to 10^7 keep 255 (2 r + 1)^2 within 64 bits
    for (int j = 0; j < p.h; j++)
        for (int i = 0; i < p.w; i++) {
            uint32_t c = p.At(i, j);
            uint64_t times = (uint64_t)Reads(x, radius, i, p.w) * (uint64_t)Reads(y, radius, j, p.h);
            if (times && abs(R(c) - red) < 20 && abs(G(c) - green) < 20 && abs(B(c) - blue) < 20) {
                for (int k = 0; k < 3; k++)
                    sum[k] += times * Channel(c, k);
                n += times;
            }
        }
    long long nearby[3];
    for (int k = 0; k < 3; k++)
        nearby[k] = n ? (long long)(sum[k] / n) : Channel(own, k);
    return SkinBlend(own, w, nearby, gain);
}

// Squares of neighbours far wider than the picture: each pixel is its formula's exactly (the
// counted form checked against the walked one first).
TEST_F(SoftenEffectTest, SkinColourOfAnyRadiusGivesTheFormulaExactly)
{
    struct Case {
        int w, h;
        const char *radius;
    } cases[] = {{6, 5, "300"}, {6, 5, "100000"}, {1, 4, "100000"}, {4, 1, "10000000"}, {5, 3, "10000000"}};
    int changed = 0;
    for (const Case &c : cases) {
        MakePicture(c.w, c.h, [](int x, int y) {
            if (x == 1 && y == 1)
                return Argb(255, 30, 40, 160); // not skin, and dark
            return Argb(40 + 9 * x, 176 + 11 * x % 40, 120 + 7 * y, 90 + 13 * (x + y) % 30);
        });
        Rect rect{0, 0, c.w - 1, c.h - 1};
        long long sum = 0;
        for (uint32_t px : pic.px)
            sum += Luma(px);
        long long mean = sum / (long long)pic.px.size(), radius = atoll(c.radius);
        if (radius == 300) { // the counted form is the walked one
            for (int y = 0; y < c.h; y++)
                for (int x = 0; x < c.w; x++) {
                    ASSERT_EQ(SkinByReads(pic, x, y, 40, radius, mean).colour,
                              SkinReference(pic, rect, x, y, 40, (int)radius, mean).colour);
                }
        }
        Params({"40", c.radius});
        std::vector<uint32_t> dest;
        ASSERT_EQ(Run("SkinColor", rect, &dest), 1) << c.radius;
        ExpectPixels(c.radius, rect, dest, [&](const Picture &p, const Rect &, int x, int y) {
            return SkinByReads(p, x, y, 40, radius, mean);
        });
        for (size_t i = 0; i < dest.size(); i++)
            changed += dest[i] != pic.px[i];
    }
    EXPECT_GT(changed, 20); // the skin branch is reached
}

} // namespace
