// Skin colour: pixels brighter than the picture's mean whose hue and saturation look like skin are
// smoothed towards their like-coloured neighbours and brightened; all others are left alone.
//
// The rectangle and the square of neighbours may reach far past the picture; their samples outside
// read the edge pixels, so each edge pixel is taken once with the count of samples clamped onto
// it, and the work grows with the picture, not with the radius.
#include "picture.h"
#include <emmintrin.h>
#include <stdlib.h>

namespace {

// A count or sum past 64 bits: the square of neighbours may hold up to (2^32 - 1)^2 samples.
struct Wide {
    uint64_t high = 0, low = 0;
    void Add(uint64_t v)
    {
        low += v;
        high += low < v;
    }
    // Adds a x b.
    void AddProduct(uint64_t a, uint64_t b)
    {
        if (b == 1)
            return Add(a);
        uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
        uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
        uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
        uint64_t low64 = (middle << 32) | (p00 & 0xFFFFFFFFu);
        uint64_t high64 = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
        low += low64;
        high += high64 + (low < low64);
    }
    bool AtLeast(uint64_t vHigh, uint64_t vLow) const { return high != vHigh ? high > vHigh : low >= vLow; }
    void Subtract(uint64_t vHigh, uint64_t vLow)
    {
        high -= vHigh + (low < vLow);
        low -= vLow;
    }
};

// sum / count, integer division, for a sum of at most 255 x count.
int Quotient(Wide sum, uint64_t count)
{
    int q = 0;
    for (int bit = 7; bit >= 0; bit--) {
        uint64_t tHigh = bit ? count >> (64 - bit) : 0, tLow = count << bit;
        if (sum.AtLeast(tHigh, tLow)) {
            sum.Subtract(tHigh, tLow);
            q |= 1 << bit;
        }
    }
    return q;
}

// The mean luma of the rectangle's samples, each clamped onto the picture: a pixel is counted as
// often as samples clamp onto it. floor(floor(U / width) / height), U the sum of luma x count,
// taken in parts that stay within 64 bits. -1 when cancelled: the rectangle is read whole before
// the first row, with progress reported while it is.
long long MeanLuma(CDIB *image, int w, int h, const fx::Area &a)
{
    fx::Preparing preparing(a);
    long long width = (long long)a.right - a.left + 1, height = (long long)a.bottom - a.top + 1;
    if (width < 1 || height < 1)
        return 0;
    // How many samples of [low, high] clamp onto pixel i of an axis of size n.
    auto count = [](long long i, long long low, long long high, long long n) -> long long {
        long long from = i == 0 ? low : i, to = i == n - 1 ? high : i;
        from = from > low ? from : low, to = to < high ? to : high;
        return to >= from ? to - from + 1 : 0;
    };
    long long firstColumn = a.left < 0 ? 0 : a.left > w - 1 ? w - 1 : a.left;
    long long lastColumn = a.right < 0 ? 0 : a.right > w - 1 ? w - 1 : a.right;
    long long firstRow = a.top < 0 ? 0 : a.top > h - 1 ? h - 1 : a.top;
    long long lastRow = a.bottom < 0 ? 0 : a.bottom > h - 1 ? h - 1 : a.bottom;
    uint64_t whole = 0, parts = 0; // sum of count x (T / width), sum of count x (T mod width)
    for (long long j = firstRow; j <= lastRow; j++) {
        if (!preparing.Tick())
            return -1;
        uint64_t t = 0, rowCount = (uint64_t)count(j, a.top, a.bottom, h);
        for (long long i = firstColumn; i <= lastColumn; i++) {
            uint32_t c;
            QzsGetColorOnImage(image, (int)i, (int)j, &c);
            t += (uint64_t)count(i, a.left, a.right, w) * (uint64_t)fx::Luma(fx::Red(c), fx::Green(c), fx::Blue(c));
        }
        whole += rowCount * (t / (uint64_t)width);
        parts += rowCount * (t % (uint64_t)width);
    }
    return (long long)((whole + parts / (uint64_t)width) / (uint64_t)height);
}

// Whether a pixel's red, green and blue each differ from the centre's by less than 20.
inline bool LikeColoured(uint32_t p, uint32_t centre)
{
    return abs(fx::Red(p) - fx::Red(centre)) < 20 && abs(fx::Green(p) - fx::Green(centre)) < 20 &&
           abs(fx::Blue(p) - fx::Blue(centre)) < 20;
}

// The pixels of row[first .. last] whose red, green and blue each differ from the centre's by
// less than 20: their channels summed (blue, green, red) and counted, four pixels at a time in
// long rows.
void AddLikeColoured(const uint32_t *row, long long first, long long last, uint32_t centre, uint64_t sums[3],
                     uint64_t *count)
{
    const __m128i c = _mm_set1_epi32((int)centre), within = _mm_set1_epi8(19), alpha = _mm_set1_epi32((int)0xFF000000u),
                  ones = _mm_set1_epi32(-1), low8 = _mm_set1_epi32(255);
    long long i = first;
    while (last - i + 1 >= 16) { // shorter rows are quicker one by one
        // Lanes of 32 bits hold at most 65536 / 4 pixels' worth of 255 before they are emptied.
        long long stop = i + 65536 < last + 1 ? i + 65536 : last + 1;
        __m128i sb = _mm_setzero_si128(), sg = sb, sr = sb, n = sb;
        for (; stop - i >= 4; i += 4) {
            __m128i p = _mm_loadu_si128((const __m128i *)(row + i));
            __m128i diff = _mm_or_si128(_mm_subs_epu8(p, c), _mm_subs_epu8(c, p));
            __m128i close = _mm_cmpeq_epi8(_mm_subs_epu8(diff, within), _mm_setzero_si128());
            __m128i taken = _mm_cmpeq_epi32(_mm_or_si128(close, alpha), ones);
            __m128i q = _mm_and_si128(p, taken);
            sb = _mm_add_epi32(sb, _mm_and_si128(q, low8));
            sg = _mm_add_epi32(sg, _mm_and_si128(_mm_srli_epi32(q, 8), low8));
            sr = _mm_add_epi32(sr, _mm_and_si128(_mm_srli_epi32(q, 16), low8));
            n = _mm_sub_epi32(n, taken);
        }
        uint32_t v[4][4];
        _mm_storeu_si128((__m128i *)v[0], sb), _mm_storeu_si128((__m128i *)v[1], sg);
        _mm_storeu_si128((__m128i *)v[2], sr), _mm_storeu_si128((__m128i *)v[3], n);
        for (int k = 0; k < 4; k++)
            sums[0] += v[0][k], sums[1] += v[1][k], sums[2] += v[2][k], *count += v[3][k];
    }
    for (; i <= last; i++) {
        uint32_t p = row[i];
        if (LikeColoured(p, centre)) {
            sums[0] += fx::Blue(p), sums[1] += fx::Green(p), sums[2] += fx::Red(p);
            ++*count;
        }
    }
}

} // namespace

// How much a hue (0..3071, red at 0) looks like skin, 0..255: full around orange, none from a
// little past it; hues just below a full turn count as just below red.
int SkinHueWeight(int hue)
{
    double h = hue > 2800 ? hue - 3060 : hue;
    double d = h > 145 ? h - 145 : 145 - h;
    if (d < 145)
        return 255;
    if (d > 205)
        return 0;
    return (int)(255 - (d - 145) * 255 / 60);
}

// Full for saturations above 70, growing as the colour pales below it (past 255 below 30).
int SkinSaturationWeight(int saturation)
{
    return saturation > 70 ? 255 : 128 - (127 * saturation - 8890) / 40;
}

int SkinColorEffect(QZ_EFFECT_ARGS)
{
    fx::Area a = QZ_EFFECT_AREA;
    int gain = fx::Param(0);
    long long r = fx::Param(1); // below 0: no neighbours, the mean is the pixel itself
    int w = 0, h = 0;
    bool picture = fx::PictureSize(image, &w, &h);
    // The rows the neighbourhood needs, or nothing is done.
    fx::PictureRows rows;
    if (picture && !rows.Open(image, w, h, r > 0 ? r : 0))
        return 0;
    long long mean = picture ? MeanLuma(image, w, h, a) : 0;
    if (mean < 0)
        return 0;
    if (progress)
        progress(0, fx::RowCount(a), 0);
    // Only pixels of the picture are computed: a write anywhere else is not made.
    long long x0 = a.left > 0 ? a.left : 0, x1 = a.right < w - 1 ? a.right : w - 1;
    return fx::RunEachRow(
        a,
        [&](int y) {
            if (y < 0 || y >= h || x0 > x1)
                return;
            long long reach = r > 0 ? r : 0;
            rows.Cover(y - reach, y + reach);
            fx::ClampedCounts down = fx::CountClamped(y, r, h);
            long long innerTop = (long long)y - r > 1 ? y - r : 1, innerBottom = y + r < h - 2 ? y + r : h - 2;
            for (long long x = x0; x <= x1; x++) {
                uint32_t own = rows.Row(y)[x], out = own;
                int red = fx::Red(own), green = fx::Green(own), blue = fx::Blue(own);
                int hue, s, v;
                QzsRGBtoHSV(red, green, blue, &hue, &s, &v);
                int weight = v <= mean ? 0 : SkinHueWeight(hue) * SkinSaturationWeight(s) / 255;
                if (weight != 0) {
                    // The like-coloured samples of the square, row by row; the first and last
                    // columns and rows taken as often as samples clamp onto them.
                    fx::ClampedCounts across = fx::CountClamped(x, r, w);
                    long long innerLeft = x - r > 1 ? x - r : 1, innerRight = x + r < w - 2 ? x + r : w - 2;
                    long long mr = red, mg = green, mb = blue;
                    if (!across.low && !across.high && !down.low && !down.high) {
                        // Inside the picture each sample is a pixel of its own: 64 bits hold the sums.
                        uint64_t channels[3] = {0, 0, 0}, n = 0; // blue, green, red
                        for (long long j = innerTop; j <= innerBottom; j++)
                            AddLikeColoured(rows.Row(j), innerLeft, innerRight, own, channels, &n);
                        if (n)
                            mr = (long long)(channels[2] / n), mg = (long long)(channels[1] / n),
                            mb = (long long)(channels[0] / n);
                    } else {
                        Wide sum[3];
                        uint64_t n = 0;
                        auto addRow = [&](const uint32_t *row, uint64_t times) {
                            uint64_t channels[3] = {0, 0, 0}, count = 0; // blue, green, red
                            auto take = [&](uint32_t p, uint64_t k) {
                                if (LikeColoured(p, own)) {
                                    channels[0] += k * fx::Blue(p), channels[1] += k * fx::Green(p);
                                    channels[2] += k * fx::Red(p), count += k;
                                }
                            };
                            AddLikeColoured(row, innerLeft, innerRight, own, channels, &count);
                            if (across.low)
                                take(row[0], (uint64_t)across.low);
                            if (across.high)
                                take(row[w - 1], (uint64_t)across.high);
                            for (int k = 0; k < 3; k++)
                                sum[k].AddProduct(channels[2 - k], times);
                            n += count * times;
                        };
                        for (long long j = innerTop; j <= innerBottom; j++)
                            addRow(rows.Row(j), 1);
                        if (down.low)
                            addRow(rows.Row(0), (uint64_t)down.low);
                        if (down.high)
                            addRow(rows.Row(h - 1), (uint64_t)down.high);
                        if (n)
                            mr = Quotient(sum[0], n), mg = Quotient(sum[1], n), mb = Quotient(sum[2], n);
                    }
                    // Pale colours weigh past 255 and so go beyond the mean: kept to channel values.
                    auto blend = [weight](long long m, int c) {
                        return fx::Clamp((weight * m + (255 - weight) * (long long)c) / 255, 0, 255);
                    };
                    QzsRGBtoHSV(blend(mr, red), blend(mg, green), blend(mb, blue), &hue, &s, &v);
                    v = fx::Clamp(v + (long long)weight * gain / 255, 0, 511);
                    QzsHSVtoRGB(hue, s, v, &red, &green, &blue);
                    out = fx::WithRgb(own, red, green, blue);
                }
                QzsSetColorOnImage(image, dest, (int)x, y, &out, mask, 0);
            }
        },
        true);
}

QZ_EFFECT_ENTRY(SkinColorEffect)
