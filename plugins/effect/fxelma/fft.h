// A discrete Fourier transform of any length (mixed radix: factors 2, 3, 4 and 5 by hand, any
// other by its plain sum) and of a table along its rows and columns, for the texture's
// convolutions on a map whose edges wrap around.
#pragma once
#include "../common/effectmain.h"
#include <algorithm>
#include <math.h>

namespace {

const double kTurn = 6.283185307179586476925;

struct Complex {
    double re, im;
};
inline Complex operator+(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }
inline Complex operator-(Complex a, Complex b) { return {a.re - b.re, a.im - b.im}; }
inline Complex operator*(Complex a, Complex b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
inline Complex Conj(Complex a) { return {a.re, -a.im}; }

class Transform {
public:
    Transform() = default;
    Transform(const Transform &) = delete;
    Transform &operator=(const Transform &) = delete;
    ~Transform() { free(twiddles_), free(inverses_), free(work_), free(scratch_); }

    // False without memory.
    bool Open(int n)
    {
        n_ = n, count_ = 0;
        int largest = 5;
        for (int m = n; m > 1;) {
            int p = m % 4 == 0 ? 4 : m % 2 == 0 ? 2 : m % 3 == 0 ? 3 : m % 5 == 0 ? 5 : Smallest(m);
            factors_[count_++] = p, m /= p, largest = p > largest ? p : largest;
        }
        twiddles_ = fx::Allocate<Complex>((unsigned long long)n);
        inverses_ = fx::Allocate<Complex>((unsigned long long)n);
        work_ = fx::Allocate<Complex>((unsigned long long)n);
        scratch_ = fx::Allocate<Complex>((unsigned long long)largest);
        if (!twiddles_ || !inverses_ || !work_ || !scratch_)
            return false;
        for (int k = 0; k < n; k++) {
            twiddles_[k] = {cos(-kTurn * k / n), sin(-kTurn * k / n)};
            inverses_[k] = Conj(twiddles_[k]);
        }
        return true;
    }
    // The work of one transform, in butterflies: n x the sum of the factors.
    double Work() const
    {
        double sum = 0;
        for (int i = 0; i < count_; i++)
            sum += factors_[i];
        return sum * n_;
    }
    // data[0], data[stride], ... transformed in place (inverse: conjugate roots, no scaling).
    void Run(Complex *data, long long stride, bool inverse)
    {
        if (count_ == 0) // one number is its own transform
            return;
        inverse_ = inverse, roots_ = inverse ? inverses_ : twiddles_;
        Step(work_, data, 1, stride, 0);
        for (int k = 0; k < n_; k++)
            data[k * stride] = work_[k];
    }

private:
    static int Smallest(int m)
    {
        for (int p = 7; (long long)p * p <= m; p += 2)
            if (m % p == 0)
                return p;
        return m;
    }
    // Decimation in time: out[0 .. m p) from in[0], in[s], ... with m = n / (p x step); then the
    // p sub-transforms at out[q m] combined for each output k, the twiddles w^(q k step).
    void Step(Complex *out, const Complex *in, long long step, long long stride, int level)
    {
        int p = factors_[level];
        long long m = n_ / (step * p);
        if (m == 1)
            for (int q = 0; q < p; q++)
                out[q] = in[q * step * stride];
        else
            for (int q = 0; q < p; q++)
                Step(out + q * m, in + q * step * stride, step * p, stride, level + 1);
        const Complex *w = roots_;
        const double sign = inverse_ ? -1 : 1;
        switch (p) {
        case 2:
            for (long long k = 0; k < m; k++) {
                Complex a = out[k], b = out[k + m] * w[k * step];
                out[k] = a + b, out[k + m] = a - b;
            }
            break;
        case 4:
            for (long long k = 0; k < m; k++) {
                Complex v0 = out[k], v1 = out[k + m] * w[k * step], v2 = out[k + 2 * m] * w[2 * k * step],
                        v3 = out[k + 3 * m] * w[3 * k * step];
                Complex a = v0 + v2, b = v0 - v2, c = v1 + v3, d = v1 - v3;
                Complex jd = {sign * d.im, -sign * d.re}; // -i d forward
                out[k] = a + c, out[k + 2 * m] = a - c, out[k + m] = b + jd, out[k + 3 * m] = b - jd;
            }
            break;
        case 3:
            for (long long k = 0; k < m; k++) {
                const double s = sign * -0.86602540378443865;
                Complex v0 = out[k], v1 = out[k + m] * w[k * step], v2 = out[k + 2 * m] * w[2 * k * step];
                Complex a = v1 + v2, b = v1 - v2;
                Complex mid = {v0.re - 0.5 * a.re, v0.im - 0.5 * a.im}, rot = {-s * b.im, s * b.re};
                out[k] = v0 + a, out[k + m] = mid + rot, out[k + 2 * m] = mid - rot;
            }
            break;
        case 5:
            for (long long k = 0; k < m; k++) {
                const double c1 = 0.30901699437494742, c2 = -0.80901699437494742;
                const double s1 = sign * -0.95105651629515357, s2 = sign * -0.58778525229247313;
                Complex v0 = out[k], v1 = out[k + m] * w[k * step], v2 = out[k + 2 * m] * w[2 * k * step],
                        v3 = out[k + 3 * m] * w[3 * k * step], v4 = out[k + 4 * m] * w[4 * k * step];
                Complex a1 = v1 + v4, b1 = v1 - v4, a2 = v2 + v3, b2 = v2 - v3;
                Complex m1 = {v0.re + c1 * a1.re + c2 * a2.re, v0.im + c1 * a1.im + c2 * a2.im};
                Complex m2 = {v0.re + c2 * a1.re + c1 * a2.re, v0.im + c2 * a1.im + c1 * a2.im};
                Complex r1 = {-(s1 * b1.im + s2 * b2.im), s1 * b1.re + s2 * b2.re};
                Complex r2 = {-(s2 * b1.im - s1 * b2.im), s2 * b1.re - s1 * b2.re};
                out[k] = v0 + a1 + a2, out[k + m] = m1 + r1, out[k + 4 * m] = m1 - r1, out[k + 2 * m] = m2 + r2,
                out[k + 3 * m] = m2 - r2;
            }
            break;
        default:
            for (long long k = 0; k < m; k++) {
                Complex *v = scratch_;
                for (int q = 0; q < p; q++)
                    v[q] = out[k + q * m] * w[q * k * step];
                for (int q = 0; q < p; q++) {
                    Complex sum = {0, 0};
                    for (int t = 0; t < p; t++)
                        sum = sum + v[t] * w[(long long)q * t % p * (n_ / p)];
                    out[k + q * m] = sum;
                }
            }
        }
    }

    int n_ = 1, count_ = 0;
    int factors_[64];
    bool inverse_ = false;
    const Complex *roots_ = NULL; // the twiddles of the direction being run
    Complex *twiddles_ = NULL, *inverses_ = NULL, *work_ = NULL, *scratch_ = NULL;
};

// A table of width x height complex numbers, transformed along its rows then its columns. The
// columns are taken out four at a time (one cache line of each row), transformed and put back.
class Transform2 {
public:
    Transform2() = default;
    Transform2(const Transform2 &) = delete;
    Transform2 &operator=(const Transform2 &) = delete;
    ~Transform2() { free(columns4_); }

    bool Open(long long width, long long height)
    {
        width_ = width, height_ = height;
        return rows_.Open((int)width) && columns_.Open((int)height) &&
               (columns4_ = fx::Allocate<Complex>(4, height)) != NULL;
    }
    double Work() const { return rows_.Work() * (double)height_ + columns_.Work() * (double)width_; }
    void Run(Complex *table, bool inverse)
    {
        for (long long y = 0; y < height_; y++)
            rows_.Run(table + y * width_, 1, inverse);
        for (long long x = 0; x < width_; x += 4) {
            int n = (int)std::min(4LL, width_ - x);
            for (long long y = 0; y < height_; y++)
                for (int i = 0; i < n; i++)
                    columns4_[i * height_ + y] = table[y * width_ + x + i];
            for (int i = 0; i < n; i++)
                columns_.Run(columns4_ + i * height_, 1, inverse);
            for (long long y = 0; y < height_; y++)
                for (int i = 0; i < n; i++)
                    table[y * width_ + x + i] = columns4_[i * height_ + y];
        }
    }

private:
    long long width_ = 1, height_ = 1;
    Transform rows_, columns_;
    Complex *columns4_ = NULL;
};

} // namespace
