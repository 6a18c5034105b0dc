// A discrete Fourier transform of any length (mixed radix: factors 2, 3, 4 and 5 by hand, any
// other by its plain sum) and of a table along its rows and columns, for the texture's
// convolutions on a map whose edges wrap around.
#pragma once
#include "../common/effectmain.h"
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
    ~Transform() { free(twiddles_), free(work_), free(scratch_); }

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
        work_ = fx::Allocate<Complex>((unsigned long long)n);
        scratch_ = fx::Allocate<Complex>((unsigned long long)largest);
        if (!twiddles_ || !work_ || !scratch_)
            return false;
        for (int k = 0; k < n; k++)
            twiddles_[k] = {cos(-kTurn * k / n), sin(-kTurn * k / n)};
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
        inverse_ = inverse;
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
    Complex Root(long long k) const // k below n
    {
        Complex w = twiddles_[k];
        return inverse_ ? Conj(w) : w;
    }
    // Decimation in time: out[0 .. m p) from in[0], in[s], ... with m = n / (p x step).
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
        for (long long k = 0; k < m; k++)
            Butterfly(out + k, m, p, step, k);
    }
    // Combines the p sub-transforms at out[q m] (q = 0 .. p - 1) for output k.
    void Butterfly(Complex *out, long long m, int p, long long step, long long k)
    {
        Complex *v = scratch_;
        for (int q = 0; q < p; q++)
            v[q] = q ? out[q * m] * Root(q * k * step) : out[0];
        double sign = inverse_ ? -1 : 1;
        switch (p) {
        case 2:
            out[0] = v[0] + v[1], out[m] = v[0] - v[1];
            break;
        case 4: {
            Complex a = v[0] + v[2], b = v[0] - v[2], c = v[1] + v[3], d = v[1] - v[3];
            Complex jd = {sign * d.im, -sign * d.re}; // -i d forward
            out[0] = a + c, out[2 * m] = a - c, out[m] = b + jd, out[3 * m] = b - jd;
            break;
        }
        case 3: {
            const double s = sign * -0.86602540378443865;
            Complex a = v[1] + v[2], b = v[1] - v[2];
            Complex mid = {v[0].re - 0.5 * a.re, v[0].im - 0.5 * a.im}, rot = {-s * b.im, s * b.re};
            out[0] = v[0] + a, out[m] = mid + rot, out[2 * m] = mid - rot;
            break;
        }
        case 5: {
            const double c1 = 0.30901699437494742, c2 = -0.80901699437494742;
            const double s1 = sign * -0.95105651629515357, s2 = sign * -0.58778525229247313;
            Complex a1 = v[1] + v[4], b1 = v[1] - v[4], a2 = v[2] + v[3], b2 = v[2] - v[3];
            Complex m1 = {v[0].re + c1 * a1.re + c2 * a2.re, v[0].im + c1 * a1.im + c2 * a2.im};
            Complex m2 = {v[0].re + c2 * a1.re + c1 * a2.re, v[0].im + c2 * a1.im + c1 * a2.im};
            Complex r1 = {-(s1 * b1.im + s2 * b2.im), s1 * b1.re + s2 * b2.re};
            Complex r2 = {-(s2 * b1.im - s1 * b2.im), s2 * b1.re - s1 * b2.re};
            out[0] = v[0] + a1 + a2, out[m] = m1 + r1, out[4 * m] = m1 - r1, out[2 * m] = m2 + r2,
            out[3 * m] = m2 - r2;
            break;
        }
        default:
            for (int q = 0; q < p; q++) {
                Complex sum = {0, 0};
                for (int t = 0; t < p; t++)
                    sum = sum + v[t] * Root((long long)q * t % p * (n_ / p));
                out[q * m] = sum;
            }
        }
    }

    int n_ = 1, count_ = 0;
    int factors_[64];
    bool inverse_ = false;
    Complex *twiddles_ = NULL, *work_ = NULL, *scratch_ = NULL;
};

// A table of width x height complex numbers, transformed along its rows then its columns.
class Transform2 {
public:
    bool Open(long long width, long long height)
    {
        width_ = width, height_ = height;
        return rows_.Open((int)width) && columns_.Open((int)height);
    }
    double Work() const { return rows_.Work() * (double)height_ + columns_.Work() * (double)width_; }
    void Run(Complex *table, bool inverse)
    {
        for (long long y = 0; y < height_; y++)
            rows_.Run(table + y * width_, 1, inverse);
        for (long long x = 0; x < width_; x++)
            columns_.Run(table + x, width_, inverse);
    }

private:
    long long width_ = 1, height_ = 1;
    Transform rows_, columns_;
};

} // namespace
