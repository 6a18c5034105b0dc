// The bumps of a band added a whole map at a time, the bands' folded cells kept for the map.
#pragma once
#include "bands.h"

namespace {

class FoldedBands {
public:
    FoldedBands() = default;
    FoldedBands(const FoldedBands &) = delete;
    FoldedBands &operator=(const FoldedBands &) = delete;
    ~FoldedBands() { Release(); }

    // Bands for the depths below `top` (at most 32767), at most `most` of them. False when the
    // memory or the counts do not fit (the lift is multiplied in 16 bits), leaving no band.
    bool Open(const Dome &dome, long long width, long long height, long long top, int most)
    {
        width_ = width, height_ = height, area_ = width * height;
        DomeFold fold;
        bool held = tops_.Open(top, most) && fold.Open(dome, width, height);
        int count = held ? tops_.Count() : 0;
        most_ = fx::Allocate<uint64_t>((unsigned long long)count + 1);
        sums_ = fx::Allocate<uint32_t>((long long)count, area_);
        counts_ = fx::Allocate<uint16_t>((long long)count, area_);
        held = held && most_ && sums_ && counts_;
        for (int b = 0; held && b < count; b++)
            if ((held = fold.Reach(tops_.Top(b))))
                Keep(fold, b);
        if (!held)
            Release();
        return held;
    }

    // The band of a depth, -1 when it has none.
    int Find(long long depth) const { return sums_ ? tops_.Find(depth) : -1; }

    // The bump of band b centred on (column, row), sunk by depth; false when a cell passes the
    // int range (certainly so already when one band cell alone would).
    bool Add(Field &f, const Dome &dome, int b, long long column, long long row, long long depth) const
    {
        long long top = tops_.Top(b), lift = top - depth; // 1 .. 32767
        uint64_t most = most_[b];
        if ((most >> 32) > kMostHeight || (most & 0xFFFFFFFFu) * (uint64_t)lift > kMostHeight)
            return false;
        return !Passed(AddFolded(f, b, column, row, (int)lift)) && AddRing(f, dome, top, column, row, depth);
    }

private:
    // Keeps band b: per cell the heights less the top (held to just past the int range) and the
    // count.
    void Keep(const DomeFold &fold, int b)
    {
        long long top = tops_.Top(b);
        uint32_t *sums = sums_ + b * area_;
        uint16_t *counts = counts_ + b * area_;
        uint64_t mostSum = 0, mostCount = 0;
        for (long long c = 0; c < area_; c++) {
            uint64_t above = fold.Sum(c) - (uint64_t)top * fold.Count(c);
            sums[c] = (uint32_t)std::min<uint64_t>(above, (uint64_t)kMostHeight + 1);
            counts[c] = (uint16_t)fold.Count(c);
            mostSum = std::max<uint64_t>(mostSum, sums[c]);
            mostCount = std::max<uint64_t>(mostCount, counts[c]);
        }
        most_[b] = mostSum << 32 | mostCount;
    }

    // Adds band b's cells, lifted by lift, with the band's corner on (column, row); the OR of the
    // cells and heights written.
    uint32_t AddFolded(Field &f, int b, long long column, long long row, int lift) const
    {
        const __m128i l = _mm_set1_epi32(lift), zero = _mm_setzero_si128();
        __m128i all = zero;
        uint32_t written = 0;
        for (long long v = 0; v < height_; v++) {
            uint32_t *out = f.cells + Wrap(row + v, height_) * width_;
            const uint32_t *sums = sums_ + b * area_ + v * width_;
            const uint16_t *counts = counts_ + b * area_ + v * width_;
            // the band's row u = 0 .. width - 1 falls on columns column .. width - 1, then 0 ..
            long long pieces[2][3] = {{column, 0, width_ - column}, {0, width_ - column, column}};
            for (auto &p : pieces) {
                uint32_t *o = out + p[0];
                const uint32_t *s = sums + p[1];
                const uint16_t *n = counts + p[1];
                long long k = 0, len = p[2];
                for (; k + 8 <= len; k += 8) {
                    __m128i n8 = _mm_loadu_si128((const __m128i *)(n + k));
                    __m128i h0 = _mm_add_epi32(_mm_loadu_si128((const __m128i *)(s + k)),
                                               _mm_madd_epi16(_mm_unpacklo_epi16(n8, zero), l));
                    __m128i h1 = _mm_add_epi32(_mm_loadu_si128((const __m128i *)(s + k + 4)),
                                               _mm_madd_epi16(_mm_unpackhi_epi16(n8, zero), l));
                    __m128i m0 = _mm_add_epi32(_mm_loadu_si128((const __m128i *)(o + k)), h0);
                    __m128i m1 = _mm_add_epi32(_mm_loadu_si128((const __m128i *)(o + k + 4)), h1);
                    _mm_storeu_si128((__m128i *)(o + k), m0);
                    _mm_storeu_si128((__m128i *)(o + k + 4), m1);
                    all = _mm_or_si128(all, _mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(m0, m1)));
                }
                for (; k < len; k++) {
                    uint32_t h = s[k] + (uint32_t)n[k] * (uint32_t)lift;
                    written |= h | (o[k] += h);
                }
            }
        }
        return written | OrLanes(all);
    }

    void Release()
    {
        free(most_), free(sums_), free(counts_);
        most_ = NULL, sums_ = NULL, counts_ = NULL;
    }

    long long width_ = 1, height_ = 1, area_ = 1;
    BandTops tops_;
    uint64_t *most_ = NULL;   // per band: its largest sum (high half) and count (low half)
    uint32_t *sums_ = NULL;   // per band and cell: the heights less the top
    uint16_t *counts_ = NULL; // per band and cell: the dome cells counted
};

} // namespace
