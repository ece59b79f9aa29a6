// Small deterministic synthesis kit for the sound generator: seeded noise, oscillators, filters,
// envelopes, a room reverb, seamless-loop helpers and a 16-bit WAV writer.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace soundgen {

constexpr int kRate = 44100;
constexpr double kTau = 6.283185307179586;
constexpr double kPi = kTau / 2;

using Buffer = std::vector<double>;

inline int Samples(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }
// Silence `seconds` long, to draw a sound into.
inline Buffer Make(double seconds) { return Buffer(Samples(seconds), 0.0); }
// The time of sample `i`, in seconds.
inline double T(double sample) { return sample / kRate; }

// xorshift64*: the same numbers on every machine, unlike the standard distributions.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
    if (!s_) s_ = 1;
  }
  uint64_t Next() {
    s_ ^= s_ >> 12, s_ ^= s_ << 25, s_ ^= s_ >> 27;
    return s_ * 0x2545F4914F6CDD1Dull;
  }
  double Uniform() { return (Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
  double Range(double a, double b) { return a + (b - a) * Uniform(); }
  double White() { return Uniform() * 2 - 1; }

 private:
  uint64_t s_;
};

// Pink-ish noise (Paul Kellet's economy filter): softer than white, good for air and wind.
class Pink {
 public:
  double Next(Rng& r) {
    const double w = r.White();
    b0_ = 0.99765 * b0_ + w * 0.0990460;
    b1_ = 0.96300 * b1_ + w * 0.2965164;
    b2_ = 0.57000 * b2_ + w * 1.0526913;
    return (b0_ + b1_ + b2_ + w * 0.1848) * 0.25;
  }

 private:
  double b0_ = 0, b1_ = 0, b2_ = 0;
};

// Robert Bristow-Johnson biquads with fixed coefficients.
class Biquad {
 public:
  static Biquad LowPass(double f, double q) { return Make(0, f, q); }
  static Biquad HighPass(double f, double q) { return Make(1, f, q); }
  static Biquad BandPass(double f, double q) { return Make(2, f, q); }  // 0 dB peak
  double Process(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return y;
  }

 private:
  static Biquad Make(int type, double f, double q) {
    Biquad b;
    const double w = kTau * f / kRate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    double b0, b1, b2;
    if (type == 0) b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
    else if (type == 1) b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
    else b0 = alpha, b1 = 0, b2 = -alpha;
    const double a0 = 1 + alpha;
    b.b0_ = b0 / a0, b.b1_ = b1 / a0, b.b2_ = b2 / a0;
    b.a1_ = -2 * c / a0, b.a2_ = (1 - alpha) / a0;
    return b;
  }
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Chamberlin state-variable filter: cheap to sweep every sample.
class Svf {
 public:
  struct Out {
    double low, band, high;
  };
  Out Process(double x, double cutoff, double q) {
    const double f = 2 * std::sin(kTau * 0.5 * std::min(cutoff, kRate / 6.0) / kRate);
    const double damp = 1 / q;
    low_ += f * band_;
    const double high = x - low_ - damp * band_;
    band_ += f * high;
    return {low_, band_, high};
  }

 private:
  double low_ = 0, band_ = 0;
};

class OnePole {
 public:
  double LowPass(double x, double cutoff) {
    const double a = std::exp(-kTau * cutoff / kRate);
    y_ = (1 - a) * x + a * y_;
    return y_;
  }

 private:
  double y_ = 0;
};

// Band-limited-enough sawtooth (polyBLEP) with a running phase.
class Saw {
 public:
  explicit Saw(double phase = 0) : p_(phase) {}
  double Next(double freq) {
    const double dt = freq / kRate;
    double y = 2 * p_ - 1;
    if (p_ < dt) {
      const double t = p_ / dt;
      y -= t + t - t * t - 1;
    } else if (p_ > 1 - dt) {
      const double t = (p_ - 1) / dt;
      y -= t * t + t + t + 1;
    }
    p_ += dt;
    if (p_ >= 1) p_ -= 1;
    return y;
  }

 private:
  double p_;
};

class Sine {
 public:
  explicit Sine(double phase = 0) : p_(phase) {}
  double Next(double freq) {
    const double y = std::sin(kTau * p_);
    p_ += freq / kRate;
    if (p_ >= 1) p_ -= 1;
    return y;
  }

 private:
  double p_;
};

// Schroeder room: four combs into two all-passes; `mix` of wet signal added to the dry one.
void Reverb(Buffer& b, double roomSeconds, double decay, double mix);

inline double Smooth(double x) {  // 0..1 -> 0..1 ease
  x = x < 0 ? 0 : x > 1 ? 1 : x;
  return x * x * (3 - 2 * x);
}
// Attack-hold-exponential-decay envelope at time t (s).
inline double Hit(double t, double attack, double decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// Scales the peak to `peakDb` dBFS.
void Normalize(Buffer& b, double peakDb);
// Fades the first and last `seconds` to silence (one-shots start and end clean).
void FadeEdges(Buffer& b, double inSeconds, double outSeconds);
// Makes `b` (rendered `overlap` seconds longer than the loop) loop seamlessly: its extra tail is
// cross-faded over the head with equal power, then cut off.
void FoldLoop(Buffer& b, double overlap);

// 16-bit mono PCM at kRate; false on an I/O failure.
bool WriteWav(const std::string& path, const Buffer& b);

// A generator's main: writes each sound as NAME.wav into the folder given as the only argument,
// then the `.generated` stamp the build waits for. `program` names it in messages.
using NamedSound = std::pair<const char*, std::function<Buffer()>>;
int WriteSoundSet(const char* program, int argc, char** argv, const std::vector<NamedSound>& sounds);

}  // namespace soundgen
