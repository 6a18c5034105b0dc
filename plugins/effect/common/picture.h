// The picture itself, for effects whose window of neighbours may reach far past its edges: every
// sample outside reads the nearest edge pixel, so such a window is the pixels it covers inside
// plus the edge pixels counted once for each sample clamped onto them. The work then grows with
// the picture, not with the window.
#pragma once
#include "effectmain.h"

namespace fx {

// The picture's width and height; false for a record without a picture.
inline bool PictureSize(CDIB *image, int *w, int *h)
{
    int depth = 0;
    *w = *h = 0;
    return image && QzsGetCDIBinfo(image, w, h, &depth) && *w > 0 && *h > 0;
}

// The samples of a window [centre - radius, centre + radius] along one axis of a picture of
// `size` pixels that clamp onto the first pixel (low) and onto the last one (high); the pixels
// strictly between are each read once when they lie inside the window. A picture one pixel
// across takes the whole window as low. centre lies inside the picture.
struct ClampedCounts {
    long long low, high;
};
inline ClampedCounts CountClamped(long long centre, long long radius, long long size)
{
    if (radius < 0)
        return {0, 0};
    if (size == 1)
        return {2 * radius + 1, 0};
    long long low = radius - centre + 1, high = radius - (size - 1 - centre) + 1;
    return {low > 0 ? low : 0, high > 0 ? high : 0};
}

// Rows of the picture kept around the row being computed: at most 2 radius + 1 rows (or all of
// them), each read once through the host, whole and without clamping.
class PictureRows {
public:
    PictureRows() = default;
    PictureRows(const PictureRows &) = delete;
    PictureRows &operator=(const PictureRows &) = delete;
    ~PictureRows() { free(cells_); }

    // False when the rows cannot be had.
    bool Open(CDIB *image, int w, int h, long long radius)
    {
        image_ = image, w_ = w, h_ = h;
        long long span = 2 * (radius < 0 ? 0 : radius) + 1;
        span_ = span < h ? span : h;
        free(cells_);
        cells_ = Allocate<uint32_t>(span_, w);
        low_ = 0, high_ = -1;
        return cells_ != NULL;
    }

    // Rows low .. high (kept to the picture, at most the span) read; rows already read stay.
    void Cover(long long low, long long high)
    {
        low = low < 0 ? 0 : low;
        high = high > h_ - 1 ? h_ - 1 : high;
        for (long long j = low; j <= high; j++)
            if (j < low_ || j > high_)
                Load(j);
        if (low <= high)
            low_ = low, high_ = high;
    }

    // Row j of the picture, covered by the last Cover.
    const uint32_t *Row(long long j) const { return cells_ + (j % span_) * w_; }

private:
    void Load(long long j)
    {
        uint32_t *out = cells_ + (j % span_) * w_;
        for (int i = 0; i < w_; i++)
            QzsGetColorOnImage(image_, i, (int)j, &out[i]);
    }

    CDIB *image_ = NULL;
    int w_ = 0, h_ = 0;
    long long span_ = 1;
    uint32_t *cells_ = NULL;
    long long low_ = 0, high_ = -1;
};

} // namespace fx
