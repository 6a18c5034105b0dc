// Many bumps added at once: per band, the map of the band's bumps (1 and the lift t - e where one
// stands) convolved with the band's folded cells (s and n), all bands summed through one Fourier
// transform of the map and back, then each bump's ring added one by one. The work is the
// picture's per band and the ring's per bump, however many bumps there are.
#pragma once
#include "bands.h"
#include "fft.h"

namespace {

struct Placed {
    long long cell, depth; // cell: row x width + column
};

// The transforms' rounding stays below this, or the batch is not made (a bound on the error of a
// convolution through the transform: the norms' product, times the steps, times the precision).
const double kMostRounding = 0.25;

class Batch {
public:
    Batch() = default;
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;
    ~Batch() { free(bands_), free(first_), free(order_), free(acc_), free(kernel_), free(places_); }

    // Room for bumps of depths below top in at most `most` bands on a map of width x height.
    bool Open(long long width, long long height, long long top, int most)
    {
        width_ = width, height_ = height, area_ = width * height;
        return tops_.Open(top, most) && transform_.Open(width, height) &&
               (acc_ = fx::Allocate<Complex>((unsigned long long)area_)) &&
               (kernel_ = fx::Allocate<Complex>((unsigned long long)area_)) &&
               (places_ = fx::Allocate<Complex>((unsigned long long)area_)) &&
               (first_ = fx::Allocate<long long>((unsigned long long)tops_.Count() + 1));
    }
    double TransformWork() const { return transform_.Work(); }
    int BandCount() const { return tops_.Count(); }

    // Adds the bumps (none on one cell twice) to the field. 1 held, 0 a cell passes the int
    // range, -1 when the transforms' rounding could reach a whole unit or memory is short
    // (the field is then as it was).
    int Add(Field &f, const Dome &dome, const Placed *bumps, long long count)
    {
        if (!Group(bumps, count))
            return -1;
        DomeFold fold;
        if (!fold.Open(dome, width_, height_))
            return -1;
        for (long long c = 0; c < area_; c++)
            acc_[c] = {0, 0};
        double rounding = 0;
        for (int b = 0; b < tops_.Count(); b++) {
            long long top = tops_.Top(b);
            fold.Reach(top); // the counts may pass 16 bits here: no lift is multiplied in 16 bits
            if (first_[b] == first_[b + 1])
                continue;
            double kernelNorm = 0, placeNorm = 0;
            for (long long c = 0; c < area_; c++) {
                double n = fold.Count(c), s = (double)(fold.Sum(c) - (uint64_t)top * fold.Count(c));
                kernel_[c] = {s, n}, kernelNorm += s * s + n * n;
                places_[c] = {0, 0};
            }
            for (long long i = first_[b]; i < first_[b + 1]; i++) {
                const Placed &p = bumps[order_[i]];
                double lift = (double)(top - p.depth);
                places_[p.cell] = {1, lift}, placeNorm += 1 + lift * lift;
            }
            rounding += 2 * sqrt(kernelNorm * placeNorm);
            transform_.Run(kernel_, false);
            transform_.Run(places_, false);
            Gather();
        }
        // The error of a convolution through the transform: about the steps times the precision
        // times the norms; taken generously.
        double steps = log2((double)area_) + 4;
        if (rounding * steps * 1e-15 > kMostRounding)
            return -1;
        transform_.Run(acc_, true);
        uint32_t written = 0;
        for (long long c = 0; c < area_; c++) {
            double h = acc_[c].re / (double)area_ + 0.5;
            if (h < 0 || h >= (double)kMostHeight + 1) {
                written |= kMostHeight + 1;
                break;
            }
            written |= f.cells[c] += (uint32_t)h;
        }
        if (Passed(written))
            return 0;
        for (long long i = 0; i < count; i++) {
            const Placed &p = bumps[i];
            long long top = tops_.Top(tops_.Find(p.depth));
            if (!AddRing(f, dome, top, p.cell % width_, p.cell / width_, p.depth))
                return 0;
        }
        return 1;
    }

    // How many of the bumps, from the first, can be added before any cell could pass the int range:
    // the most a bump of band b adds to a cell is at most the band's largest sum, plus its lift
    // times the band's largest count, plus its lift less 1 times the most ring cells on a cell.
    long long Harmless(const Dome &dome, const Placed *bumps, long long count)
    {
        int bands = tops_.Count();
        DomeFold fold;
        uint32_t *before = fx::Allocate<uint32_t>((unsigned long long)area_);
        double *most = fx::Allocate<double>(bands + 1LL, 3); // per band: sum, count, ring cells
        long long harmless = 0;
        if (before && most && fold.Open(dome, width_, height_)) {
            for (long long c = 0; c < area_; c++)
                before[c] = 0;
            for (int b = 0; b <= bands; b++) {
                long long top = b < bands ? tops_.Top(b) : 1; // the lowest ring reaches height 1
                fold.Reach(top);
                double sum = 0, n = 0, ring = 0;
                for (long long c = 0; c < area_; c++) {
                    sum = std::max(sum, (double)(fold.Sum(c) - (uint64_t)top * fold.Count(c)));
                    n = std::max(n, (double)fold.Count(c));
                    ring = std::max(ring, (double)(fold.Count(c) - before[c]));
                    before[c] = fold.Count(c);
                }
                most[3 * b] = sum, most[3 * b + 1] = n;
                if (b > 0)
                    most[3 * (b - 1) + 2] = ring;
            }
            double height = 0;
            for (; harmless < count; harmless++) {
                int b = tops_.Find(bumps[harmless].depth);
                if (b < 0)
                    break;
                double lift = (double)(tops_.Top(b) - bumps[harmless].depth);
                height += most[3 * b] + lift * most[3 * b + 1] + (lift - 1) * most[3 * b + 2];
                if (height > (double)kMostHeight)
                    break;
            }
        }
        free(before), free(most);
        return harmless;
    }

private:
    // The bumps' order by band.
    bool Group(const Placed *bumps, long long count)
    {
        int bands = tops_.Count();
        free(bands_), free(order_);
        bands_ = fx::Allocate<int>((unsigned long long)count + 1);
        order_ = fx::Allocate<long long>((unsigned long long)count + 1);
        if (!bands_ || !order_)
            return false;
        for (int b = 0; b <= bands; b++)
            first_[b] = 0;
        for (long long i = 0; i < count; i++) {
            bands_[i] = tops_.Find(bumps[i].depth);
            if (bands_[i] < 0)
                return false;
            first_[bands_[i] + 1]++;
        }
        for (int b = 0; b < bands; b++)
            first_[b + 1] += first_[b];
        long long *next = fx::Allocate<long long>((unsigned long long)bands + 1);
        if (!next)
            return false;
        for (int b = 0; b <= bands; b++)
            next[b] = first_[b];
        for (long long i = 0; i < count; i++)
            order_[next[bands_[i]]++] = i;
        free(next);
        return true;
    }

    // acc += X^ S^ + Y^ N^ at every frequency, the four transforms of real tables taken apart from
    // the two transformed (kernel_ = S + i N, places_ = X + i Y): A^(f) = (Z(f) + Z(-f)*) / 2,
    // B^(f) = (Z(f) - Z(-f)*) / 2i. Each frequency and its opposite are done together.
    void Gather()
    {
        for (long long fy = 0; fy < height_; fy++) {
            long long gy = fy ? height_ - fy : 0;
            for (long long fx = 0; fx < width_; fx++) {
                long long gx = fx ? width_ - fx : 0, f = fy * width_ + fx, g = gy * width_ + gx;
                if (g < f)
                    continue;
                Complex kf = kernel_[f], kg = Conj(kernel_[g]), pf = places_[f], pg = Conj(places_[g]);
                Complex s = kf + kg, n = kf - kg, x = pf + pg, y = pf - pg; // 2 S, 2i N, 2 X, 2i Y
                // X S + Y N = (x s - y n) / 4, since (2i Y)(2i N) = -4 Y N
                Complex sum = x * s - y * n;
                sum = {sum.re * 0.25, sum.im * 0.25};
                acc_[f] = acc_[f] + sum;
                if (g != f)
                    acc_[g] = acc_[g] + Conj(sum);
            }
        }
    }

    long long width_ = 1, height_ = 1, area_ = 1;
    BandTops tops_;
    Transform2 transform_;
    int *bands_ = NULL;
    long long *first_ = NULL, *order_ = NULL;
    Complex *acc_ = NULL, *kernel_ = NULL, *places_ = NULL;
};

} // namespace
