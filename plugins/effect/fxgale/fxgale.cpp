// Round soften: a mean over a round window whose weights fall off like a cone, each neighbour
// counted by its opacity as well, so that transparent pixels do not darken the edge of a shape.
//
// The window may reach far past the picture. Its samples outside read the edge pixels, so the sum
// over the window is the pixels inside it weighed by the cone, plus each edge pixel weighed by
// the cone's weights summed over the samples clamped onto it: tails of the cone's rows, and for a
// corner the tail of a whole quarter. Those sums are worked out once per call from the cone, and
// the work per pixel then grows with the picture, not with the window.
#include "picture.h"
#include <emmintrin.h>
#include <math.h>

namespace {

using fx::Allocate;

// A channel's sum reaches 255 x 255 x the weights' sum, which must stay within 64 bits.
const long long kMostWeight = INT64_MAX / (255 * 255);

// The cone weight of the offset (dx, dy): 16 r - trunc(16 x distance), not below 0.
inline long long Cone(long long r, long long dx, long long dy)
{
    long long w = 16 * r - (long long)(16 * sqrt((double)(dx * dx + dy * dy)));
    return w > 0 ? w : 0;
}

// Whether the weights of radius r certainly sum past kMostWeight, without summing them: no weight
// is below 16 x its cone height r - distance, and the heights at the lattice points sum to at least
// the cone's volume, pi r^3 / 3, less half a square's diagonal for each point near the cone.
bool CertainlyTooHeavy(long long r)
{
    double rr = (double)r, lost = 16 * 0.7072 * M_PI * (rr + 2) * (rr + 2) + 1;
    return 16 * M_PI * rr * rr * rr / 3 - lost > (double)kMostWeight * 1.000001;
}

// Per source pixel, what the sums take: red, green and blue times alpha, and alpha.
struct Weighed {
    uint32_t c[4]; // blue x alpha, green x alpha, red x alpha, alpha
};
inline Weighed Weigh(uint32_t p)
{
    uint32_t a = p >> 24;
    return {{(p & 255) * a, (p >> 8 & 255) * a, (p >> 16 & 255) * a, a}};
}
inline void AddTo(Weighed &s, const Weighed &p)
{
    for (int k = 0; k < 4; k++)
        s.c[k] += p.c[k];
}
struct Sums {
    uint64_t c[4];
};
inline void AddWeighed(Sums &s, const Weighed &p, uint64_t weight)
{
    for (int k = 0; k < 4; k++)
        s.c[k] += p.c[k] * weight;
}

// The cone's sums for one call, over offsets kept to the picture:
// weight(k, m) = Cone(k, m) for k <= kx, m <= ky (offsets between inner pixels);
// tail(m, a) = sum over k >= a of Cone(k, m), for the samples of one row (or column) at distance m
// that clamp onto an edge pixel a or more away; quarter(a, b) = the sum over dx >= a, dy >= b.
struct ConeSums {
    long long r = 0, total = 0;
    int kx = -1, ky = -1, ax = 0, ay = 0; // kx, ky < 0: no inner columns or rows
    uint32_t *weight = NULL;              // (ky + 1) x (kx + 1)
    int *reach = NULL;                    // per m <= ky: the last k <= kx of nonzero weight, or -1
    long long *rowTail = NULL;            // (ky + 1) x (ax + 1): tail(m, a), m a row's distance
    long long *columnTail = NULL;         // (kx + 1) x (ay + 1): tail(m, b), m a column's distance
    long long *quarter = NULL;            // (ay + 1) x (ax + 1)

    ~ConeSums()
    {
        free(weight), free(reach), free(rowTail), free(columnTail), free(quarter);
    }

    long long RowTail(long long m, long long a) const { return a > r ? 0 : rowTail[m * (ax + 1) + a]; }
    long long ColumnTail(long long m, long long b) const { return b > r ? 0 : columnTail[m * (ay + 1) + b]; }
    long long Quarter(long long a, long long b) const { return a > r || b > r ? 0 : quarter[b * (ax + 1) + a]; }

    // False when the weights' sum passes kMostWeight, the tables cannot be had or tick() (asked
    // now and then: the sums take long for wide windows) cancels.
    template <class Tick> bool Build(long long radius, int w, int h, Tick tick)
    {
        r = radius;
        kx = w >= 3 ? (int)(w - 2 < r ? w - 2 : r) : -1;
        ky = h >= 3 ? (int)(h - 2 < r ? h - 2 : r) : -1;
        // An edge ray starts at most w - 1 away (1 for a picture one pixel across).
        long long fx = w > 1 ? w - 1 : 1, fy = h > 1 ? h - 1 : 1;
        ax = (int)(fx < r ? fx : r), ay = (int)(fy < r ? fy : r);
        long long *half = Allocate<long long>(r + 1); // sum over k >= 0 of Cone(k, m)
        long long *running = Allocate<long long>(ax + 1);
        long long *tail = Allocate<long long>((ax > ay ? ax : ay) + 1);
        if (ky >= 0 && kx >= 0) {
            weight = Allocate<uint32_t>(ky + 1, kx + 1);
            reach = Allocate<int>(ky + 1);
        }
        if (ky >= 0)
            rowTail = Allocate<long long>(ky + 1, ax + 1);
        if (kx >= 0)
            columnTail = Allocate<long long>(kx + 1, ay + 1);
        quarter = Allocate<long long>(ay + 1, ax + 1);
        bool had = half && running && tail && quarter && (ky < 0 || rowTail) && (kx < 0 || columnTail) &&
                   (ky < 0 || kx < 0 || (weight && reach));
        if (had) {
            // Each row's half sum, the weights taken once per pair k >= m (Cone is symmetric).
            for (long long m = 0; m <= r; m++)
                half[m] = 0;
            for (long long m = 0; m <= r && (had = tick()); m++)
                for (long long k = m; k <= r; k++) {
                    long long c = Cone(r, k, m);
                    if (!c)
                        break;
                    half[m] += c;
                    if (k != m)
                        half[k] += c;
                }
            total = 0;
            for (long long m = -r; m <= r; m++) {
                long long mm = m < 0 ? -m : m;
                total += 2 * half[mm] - Cone(r, 0, mm);
            }
            had = had && total <= kMostWeight;
        }
        if (had) {
            for (int a = 0; a <= ax; a++)
                running[a] = 0;
            for (long long m = r; m >= 0 && (had = tick()); m--) {
                // tail(m, a) for every a needed, from the half sum less the first weights.
                int last = ax > ay ? ax : ay;
                tail[0] = half[m];
                for (int a = 1; a <= last; a++)
                    tail[a] = tail[a - 1] - Cone(r, a - 1, m);
                for (int a = 0; a <= ax; a++)
                    running[a] += tail[a];
                if (m <= ay)
                    for (int a = 0; a <= ax; a++)
                        quarter[m * (ax + 1) + a] = running[a];
                if (m <= ky)
                    for (int a = 0; a <= ax; a++)
                        rowTail[m * (ax + 1) + a] = tail[a];
                if (m <= kx)
                    for (int b = 0; b <= ay; b++)
                        columnTail[m * (ay + 1) + b] = tail[b];
            }
            for (int m = 0; m <= ky && kx >= 0 && (had = tick()); m++) {
                reach[m] = -1;
                for (int k = 0; k <= kx; k++) {
                    uint32_t c = (uint32_t)Cone(r, k, m);
                    weight[(size_t)m * (kx + 1) + k] = c;
                    if (c)
                        reach[m] = k;
                }
            }
        }
        free(half), free(running), free(tail);
        return had;
    }
};

// sum over k = 0..reach of weight[k] x (row[x - k] + row[x + k]) (k = 0 once), the row holding the
// inner columns 1 .. w - 2 at indices 1 .. w - 2 and nothing outside them.
void AddInner(Sums &s, const Weighed *row, const uint32_t *weight, int reach, int x, int w)
{
    int left = x - 1, right = w - 2 - x; // how far the row goes on each side
    __m128i even = _mm_setzero_si128(), odd = _mm_setzero_si128();
    auto add = [&](__m128i p, uint32_t wk) {
        __m128i wv = _mm_set1_epi32((int)wk);
        even = _mm_add_epi64(even, _mm_mul_epu32(p, wv));
        odd = _mm_add_epi64(odd, _mm_mul_epu32(_mm_srli_epi64(p, 32), wv));
    };
    auto at = [&](int i) { return _mm_loadu_si128((const __m128i *)&row[i]); };
    int k = 0;
    if (x >= 1 && x <= w - 2)
        add(at(x), weight[0]);
    k = 1;
    int both = left < right ? left : right;
    if (both > reach)
        both = reach;
    for (; k <= both; k++)
        add(_mm_add_epi32(at(x - k), at(x + k)), weight[k]);
    int lastLeft = left < reach ? left : reach, lastRight = right < reach ? right : reach;
    for (int j = k; j <= lastLeft; j++)
        add(at(x - j), weight[j]);
    for (int j = k; j <= lastRight; j++)
        add(at(x + j), weight[j]);
    uint64_t e[2], o[2];
    _mm_storeu_si128((__m128i *)e, even);
    _mm_storeu_si128((__m128i *)o, odd);
    s.c[0] += e[0], s.c[2] += e[1], s.c[1] += o[0], s.c[3] += o[1];
}

} // namespace

int SoftenEffect(QZ_EFFECT_ARGS)
{
    fx::Area a = QZ_EFFECT_AREA;
    int radius = fx::Param(0);
    if (radius < 1) // no window: every pixel as it was
        return fx::RunRows(a, [](uint32_t c) { return c; }, 1);
    long long r = radius;
    int w = 0, h = 0;
    bool picture = fx::PictureSize(image, &w, &h);
    // The weights reach 16 r and are ints, and their sum must keep the channel sums in 64 bits;
    // the sums of the cone, the rows around the one computed and a row of sums must be had.
    if (16 * r > INT32_MAX || CertainlyTooHeavy(r))
        return 0;
    ConeSums cone;
    fx::PictureRows rows;
    Weighed *inner = NULL;
    Sums *sums = NULL;
    if (picture) {
        inner = fx::Allocate<Weighed>(w);
        sums = fx::Allocate<Sums>(w);
        fx::Preparing preparing(a);
        if (!inner || !sums || !rows.Open(image, w, h, r) || !cone.Build(r, w, h, [&] { return preparing.Tick(); })) {
            free(inner), free(sums);
            return 0;
        }
    }
    // Only pixels of the picture are computed: a write anywhere else is not made.
    long long x0 = a.left > 0 ? a.left : 0, x1 = a.right < w - 1 ? a.right : w - 1;
    int result = fx::RunEachRow(a, [&](int y) {
        if (y < 0 || y >= h || x0 > x1)
            return;
        rows.Cover((long long)y - r, (long long)y + r);
        for (long long x = x0; x <= x1; x++)
            sums[x] = Sums{};
        // Rows y - m and y + m inside the picture's edges, added together: their weights agree.
        for (int m = 0; m <= cone.ky; m++) {
            long long up = (long long)y - m, down = (long long)y + m;
            bool hasUp = up >= 1 && up <= h - 2, hasDown = m > 0 && down >= 1 && down <= h - 2;
            if (!hasUp && !hasDown)
                continue;
            for (int i = 0; i < w; i++) {
                Weighed p{};
                if (hasUp)
                    AddTo(p, Weigh(rows.Row(up)[i]));
                if (hasDown)
                    AddTo(p, Weigh(rows.Row(down)[i]));
                inner[i] = p;
            }
            const uint32_t *weight = cone.kx >= 0 ? cone.weight + (size_t)m * (cone.kx + 1) : NULL;
            for (long long x = x0; x <= x1; x++) {
                if (weight && cone.reach[m] >= 0)
                    AddInner(sums[x], inner, weight, cone.reach[m], (int)x, w);
                // The first and last columns take the samples clamped onto them, if any.
                if (x <= r)
                    AddWeighed(sums[x], inner[0], (uint64_t)cone.RowTail(m, x));
                if (w == 1)
                    AddWeighed(sums[x], inner[0], (uint64_t)cone.RowTail(m, 1));
                else if (w - 1 - x <= r)
                    AddWeighed(sums[x], inner[w - 1], (uint64_t)cone.RowTail(m, w - 1 - x));
            }
        }
        // The first and last rows take the samples clamped onto them: along the inner columns a
        // tail of each column, at the corners a quarter.
        struct Edge {
            long long row, from;
        } edges[2] = {{0, y}, {h - 1, h > 1 ? h - 1 - y : 1}};
        for (const Edge &e : edges) {
            if (e.from > r)
                continue;
            const uint32_t *row = rows.Row(e.row);
            for (long long x = x0; x <= x1; x++) {
                Sums &s = sums[x];
                long long lo = x - r > 1 ? x - r : 1, hi = x + r < w - 2 ? x + r : w - 2;
                for (long long i = lo; i <= hi; i++)
                    AddWeighed(s, Weigh(row[i]), (uint64_t)cone.ColumnTail(i > x ? i - x : x - i, e.from));
                AddWeighed(s, Weigh(row[0]), (uint64_t)cone.Quarter(x, e.from));
                if (w > 1)
                    AddWeighed(s, Weigh(row[w - 1]), (uint64_t)cone.Quarter(w - 1 - x, e.from));
                else
                    AddWeighed(s, Weigh(row[0]), (uint64_t)cone.Quarter(1, e.from));
            }
        }
        for (long long x = x0; x <= x1; x++) {
            const Sums &s = sums[x];
            uint64_t sa = s.c[3];
            uint32_t alpha = (uint32_t)(sa / (uint64_t)cone.total), c;
            if (sa) {
                c = fx::WithRgb(alpha << 24, (int)(s.c[2] / sa), (int)(s.c[1] / sa), (int)(s.c[0] / sa));
            } else { // the whole window is clear: its own colour
                uint32_t own = rows.Row(y)[x];
                c = fx::WithRgb(alpha << 24, fx::Red(own), fx::Green(own), fx::Blue(own));
            }
            QzsSetColorOnImage(image, dest, (int)x, y, &c, mask, 1);
        }
    });
    free(inner), free(sums);
    return result;
}

QZ_EFFECT_ENTRY(SoftenEffect)
