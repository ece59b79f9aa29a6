// The game's sounds, synthesised from fixed seeds so every build writes the same files:
//   gloam_soundgen <output folder>   writes one 16-bit mono WAV per sound and a stamp file.
#include <cstdio>
#include <string>

#include "dsp.h"

namespace soundgen {
namespace {

// Heavy, raspy breathing: a hissing inhale through a narrow throat, a lower growling exhale.
Buffer BreathingLoop() {
  const double loop = 3.2, overlap = 0.2;
  Buffer b = Make(loop + overlap);
  Rng r(11);
  Pink pink;
  Biquad in1 = Biquad::BandPass(1900, 1.3), in2 = Biquad::BandPass(3300, 2.2);
  Biquad ex1 = Biquad::BandPass(850, 1.1), ex2 = Biquad::BandPass(1650, 1.8), chest = Biquad::LowPass(320, 0.7);
  Saw rasp;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = std::fmod(T(i), loop);
    const double ui = (t - 0.05) / 1.2, ue = (t - 1.45) / 1.45;
    const double inEnv = ui > 0 && ui < 1 ? std::pow(std::sin(kPi * std::pow(ui, 0.7)), 2) : 0;
    const double exEnv = ue > 0 && ue < 1 ? std::pow(std::sin(kPi * std::pow(ue, 0.45)), 2) : 0;
    const double n = r.White(), p = pink.Next(r);
    const double inhale = in1.Process(n) * 0.8 + in2.Process(n) * 0.35;
    // The exhale's noise is pulsed at a low voice pitch, which turns hiss into a growl.
    const double growl = 0.7 + 0.3 * rasp.Next(82 + 6 * std::sin(kTau * t * 0.7));
    const double exhale = (ex1.Process(n) + ex2.Process(n) * 0.45) * growl + chest.Process(p) * 0.5;
    b[i] = inhale * inEnv * 0.75 + exhale * exEnv;
  }
  FoldLoop(b, overlap);
  Normalize(b, -3);
  return b;
}

// One chest thump: a falling low sine with a soft attack click.
void Thump(Buffer& b, double at, double f0, double f1, double amp, double decay, Rng& r) {
  double phase = 0;
  OnePole click;
  for (size_t i = Samples(at); i < b.size(); ++i) {
    const double t = T(i) - at;
    const double f = f1 + (f0 - f1) * std::exp(-t / 0.03);
    phase += kTau * f / kRate;
    const double env = Hit(t, 0.006, decay);
    b[i] += amp * env * (std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase));
    b[i] += amp * 0.25 * click.LowPass(r.White(), 260) * std::exp(-t / 0.012);
  }
}

// Lub-dub at 70 beats a minute; silent at both ends so it can loop or repeat.
Buffer Heartbeat() {
  Buffer b = Make(0.857);
  Rng r(21);
  Thump(b, 0.02, 78, 44, 1.0, 0.085, r);
  Thump(b, 0.30, 92, 52, 0.7, 0.065, r);
  Biquad muffle = Biquad::LowPass(350, 0.8);  // still muffled, but small speakers get some
  for (double& s : b) s = muffle.Process(s);
  FadeEdges(b, 0.002, 0.05);
  Normalize(b, -1);
  return b;
}

// A short pained "uh!": a falling, slightly rough voice through the formants of that vowel.
Buffer HurtGrunt() {
  const double len = 0.45;
  Buffer b = Make(len);
  Rng r(31);
  Saw glottis;
  Biquad bright = Biquad::LowPass(2400, 0.7);
  Biquad f1 = Biquad::BandPass(620, 5), f2 = Biquad::BandPass(1150, 8), f3 = Biquad::BandPass(2450, 10);
  Biquad breath = Biquad::BandPass(1500, 1.5);
  double jitter = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = T(i);
    jitter = jitter * 0.995 + r.White() * 0.02;
    const double f0 = (155 - 50 * Smooth(t / 0.35)) * (1 + jitter * 0.3);
    const double src = bright.Process(glottis.Next(f0)) + breath.Process(r.White()) * 0.25;
    const double voice = f1.Process(src) + f2.Process(src) * 0.6 + f3.Process(src) * 0.3;
    const double env = t < 0.015 ? t / 0.015 : t < 0.12 ? 1 : std::exp(-(t - 0.12) / 0.06);
    b[i] = std::tanh(2.5 * voice * env);
  }
  FadeEdges(b, 0.003, 0.04);
  Normalize(b, -1);
  return b;
}

// A bell partial set struck at `at`.
void Bell(Buffer& b, double at, double freq, double amp, double decay) {
  const double partials[][3] = {{1, 1, 1}, {2.0, 0.35, 0.55}, {3.01, 0.15, 0.33}, {4.16, 0.08, 0.22}};
  for (size_t i = Samples(at); i < b.size(); ++i) {
    const double t = T(i) - at;
    double s = 0;
    for (auto& p : partials) s += p[1] * std::sin(kTau * freq * p[0] * t) * Hit(t, 0.003, decay * p[2]);
    b[i] += amp * s;
  }
}

// A rising sparkle of major-chord bells: health coming back.
Buffer HealChime() {
  Buffer b = Make(1.4);
  const double notes[] = {1318.5, 1661.2, 1975.5, 2637.0};
  for (int k = 0; k < 4; ++k) Bell(b, 0.01 + 0.08 * k, notes[k], 0.8 - 0.1 * k, 0.45);
  for (size_t i = 0; i < b.size(); ++i) {  // warm swell underneath
    const double t = T(i);
    b[i] += 0.15 * std::sin(kTau * 659.25 * t) * std::sin(kPi * std::min(1.0, t / 1.2));
  }
  Reverb(b, 0.03, 0.72, 0.4);
  FadeEdges(b, 0.001, 0.25);
  Normalize(b, -2);
  return b;
}

// Two quick upward blips.
Buffer ItemPickup() {
  Buffer b = Make(0.3);
  struct Blip {
    double at, from, to, decay;
  } blips[] = {{0.0, 880, 1046.5, 0.05}, {0.07, 1318.5, 1568, 0.08}};
  for (auto& bl : blips) {
    double phase = 0;
    for (size_t i = Samples(bl.at); i < b.size(); ++i) {
      const double t = T(i) - bl.at;
      phase += kTau * (bl.from + (bl.to - bl.from) * Smooth(t / 0.05)) / kRate;
      b[i] += (std::sin(phase) + 0.3 * std::sin(2 * phase)) * Hit(t, 0.003, bl.decay);
    }
  }
  Reverb(b, 0.02, 0.5, 0.15);
  FadeEdges(b, 0.001, 0.03);
  Normalize(b, -2);
  return b;
}

// A crisp interface tick.
Buffer ButtonClick() {
  Buffer b = Make(0.2);
  Rng r(61);
  Biquad hp = Biquad::HighPass(1500, 0.7);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = T(i);
    b[i] = hp.Process(r.White()) * std::exp(-t / 0.0015) + 0.5 * std::sin(kTau * 1800 * t) * std::exp(-t / 0.012) +
           0.3 * std::sin(kTau * 420 * t) * std::exp(-t / 0.02);
  }
  FadeEdges(b, 0.0005, 0.02);
  Normalize(b, -3);
  return b;
}

// A bright major arpeggio over a warm pad, ringing out.
Buffer SuccessSting() {
  Buffer b = Make(1.8);
  const double notes[] = {523.25, 659.25, 783.99, 1046.5};
  for (int k = 0; k < 4; ++k) {
    const double at = 0.07 * k;
    Saw a(0.1 * k), c(0.37 + 0.1 * k);
    Svf lp;
    for (size_t i = Samples(at); i < b.size(); ++i) {
      const double t = T(i) - at;
      const double raw = a.Next(notes[k] * 1.0023) + c.Next(notes[k] / 1.0023);
      const double cut = 1200 + 2800 * std::exp(-t / 0.25);
      b[i] += 0.3 * lp.Process(raw, cut, 0.9).low * Hit(t, 0.01, 0.7);
    }
  }
  Bell(b, 0.21, 2093.0, 0.25, 0.5);
  Reverb(b, 0.035, 0.75, 0.35);
  FadeEdges(b, 0.001, 0.3);
  Normalize(b, -1.5);
  return b;
}

// Two urgent beeps, then silence, so back-to-back repeats keep a warning rhythm.
Buffer BatteryBeep() {
  Buffer b = Make(1.0);
  Biquad soften = Biquad::LowPass(4000, 0.7);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = T(i);
    double s = 0;
    for (double at : {0.0, 0.16}) {
      const double u = t - at;
      if (u < 0 || u > 0.09) continue;
      const double env = std::min({1.0, u / 0.004, (0.09 - u) / 0.004});
      s += (std::sin(kTau * 1400 * u) > 0 ? 1 : -1) * env;
    }
    b[i] = soften.Process(s * 0.6);
  }
  Normalize(b, -4);
  return b;
}

// A plastic switch: press, then the spring's softer release.
Buffer FlashlightClick() {
  Buffer b = Make(0.2);
  Rng r(91);
  Biquad r1 = Biquad::BandPass(2900, 12), r2 = Biquad::BandPass(4700, 15), body = Biquad::BandPass(650, 4);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = T(i);
    double exc = 0;
    for (auto [at, amp] : {std::pair{0.004, 1.0}, std::pair{0.05, 0.5}})
      if (t >= at) exc += amp * r.White() * std::exp(-(t - at) / 0.0007);
    b[i] = exc * 0.3 + r1.Process(exc) * 4 + r2.Process(exc) * 3 + body.Process(exc) * 2;
  }
  FadeEdges(b, 0.0005, 0.03);
  Normalize(b, -3);
  return b;
}

// Stick-slip friction: bursts at a wandering rate (the creak's pitch) ring wooden resonances.
void StickSlip(Buffer& b, double from, double to, const std::function<double(double)>& rate,
               const std::vector<std::pair<double, double>>& modes, double amp, Rng& r) {
  std::vector<Biquad> res;
  for (auto& [f, q] : modes) res.push_back(Biquad::BandPass(f, q));
  double phase = 0, period = 1, since = 1e9, slipAmp = 0;
  for (size_t i = Samples(from); i < b.size() && T(i) < to; ++i) {
    const double t = T(i) - from, len = to - from;
    phase += rate(t) / kRate * period;
    if (phase >= 1) {
      phase -= 1;
      period = r.Range(0.93, 1.07);  // slips never come quite evenly
      slipAmp = r.Range(0.7, 1.2);
      since = 0;
    }
    // Each slip is a sharp, nearly identical snap: its repetition rate is what the ear hears
    // as the creak's pitch, the resonances its wood.
    const double exc = slipAmp * std::exp(-since / (0.00025 * kRate)) * (1 + 0.15 * r.White());
    since += 1;
    double s = 0;
    for (size_t m = 0; m < res.size(); ++m) s += res[m].Process(exc) * (3.0 / (1 + m));
    const double env = std::min({1.0, t / 0.08, (len - t) / 0.12});
    b[i] += amp * s * std::max(0.0, env);
  }
}

// A slow door on dry hinges: the creak rises, wavers, dips and climbs again.
Buffer DoorCreak() {
  Buffer b = Make(1.9);
  Rng r(101);
  StickSlip(b, 0.02, 1.8,
            [](double t) { return 90 + 120 * Smooth(t / 0.6) + 30 * std::sin(kTau * 1.3 * t) - 80 * Smooth((t - 0.9) / 0.3) + 140 * Smooth((t - 1.2) / 0.4); },
            {{380, 8}, {820, 10}, {1450, 12}, {2300, 10}}, 1.0, r);
  Reverb(b, 0.025, 0.55, 0.2);
  FadeEdges(b, 0.005, 0.1);
  Normalize(b, -1.5);
  return b;
}

// A closet door: a short squeal of hinge, then the wooden thud of the door meeting its frame.
Buffer Closet() {
  Buffer b = Make(1.3);
  Rng r(111);
  StickSlip(b, 0.0, 0.55, [](double t) { return 160 + 140 * Smooth(t / 0.4); }, {{600, 9}, {1300, 11}, {2100, 10}}, 0.6, r);
  Biquad m1 = Biquad::BandPass(110, 14), m2 = Biquad::BandPass(240, 12), m3 = Biquad::BandPass(520, 8);
  Biquad lp = Biquad::LowPass(700, 0.7);
  for (size_t i = Samples(0.62); i < b.size(); ++i) {
    const double t = T(i) - 0.62;
    double exc = r.White() * std::exp(-t / 0.006);
    if (t > 0.055) exc += 0.35 * r.White() * std::exp(-(t - 0.055) / 0.004);  // latch rattle
    const double panel = std::sin(kTau * (62 + 20 * std::exp(-t / 0.02)) * t) * Hit(t, 0.002, 0.07);
    b[i] += lp.Process(exc) * 0.5 + m1.Process(exc) * 8 + m2.Process(exc) * 5 + m3.Process(exc) * 2 + 0.5 * panel;
  }
  Reverb(b, 0.02, 0.5, 0.2);
  FadeEdges(b, 0.003, 0.15);
  Normalize(b, -1);
  return b;
}

// A loud dissonant stab with a boom and a screech on top, bending upward as it rings.
Buffer JumpscareSting() {
  const double len = 2.0;
  Buffer b = Make(len);
  Rng r(121);
  const double cluster[] = {196.0, 207.65, 277.18, 293.66, 415.3};
  std::vector<Saw> saws;
  for (int k = 0; k < 10; ++k) saws.emplace_back(0.13 * k);
  Svf lp, screechBand;
  Sine boom;
  Biquad hiss = Biquad::HighPass(800, 0.7);
  double screechPhase = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = T(i);
    const double bend = std::pow(2.0, Smooth(t / 1.5) / 12);
    double stab = 0;
    for (int k = 0; k < 5; ++k)
      stab += saws[2 * k].Next(cluster[k] * bend * 1.0035) + saws[2 * k + 1].Next(cluster[k] * bend / 1.0035);
    stab = lp.Process(stab * 0.2, 1500 + 4500 * std::exp(-t / 0.3), 1.2).low * Hit(t, 0.005, 0.7);
    screechPhase += kTau * 2200 * bend * (1 + 0.03 * std::sin(kTau * 9 * t)) / kRate;
    const double screech = screechBand.Process(std::sin(screechPhase) + 0.4 * std::sin(3 * screechPhase), 2400, 3).band;
    const double low = boom.Next(30 + 30 * std::exp(-t / 0.15)) * Hit(t, 0.003, 0.35);
    const double noise = hiss.Process(r.White()) * std::exp(-t / 0.08);
    b[i] = std::tanh(2.0 * (stab + 0.35 * screech * Hit(t, 0.02, 0.35) + 1.0 * low + 0.5 * noise));
  }
  Reverb(b, 0.045, 0.8, 0.35);
  FadeEdges(b, 0.001, 0.3);
  Normalize(b, -0.5);
  return b;
}

// Air rushing past and away: a noise band sweeping down, with a faint falling whine.
Buffer VanishWhoosh() {
  const double len = 1.3;
  Buffer b = Make(len);
  Rng r(131);
  Svf band;
  double phase = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = T(i);
    const double env = std::pow(std::sin(kPi * std::pow(t / len, 0.6)), 2);
    const double cut = 250 + 3500 * std::exp(-t * 2.2);
    phase += kTau * (300 + 900 * std::exp(-t * 2.5)) / kRate;
    b[i] = (band.Process(r.White(), cut, 2.5).band + 0.12 * std::sin(phase)) * env;
  }
  Reverb(b, 0.03, 0.6, 0.3);
  FadeEdges(b, 0.002, 0.1);
  Normalize(b, -2);
  return b;
}

// Loops whose tones all complete whole cycles in the loop length are rendered three loops long
// and the middle one kept, so filters have settled into the same state at both ends.
Buffer SteadyLoop(double loop, const std::function<double(double)>& voice) {
  const int n = Samples(loop);
  Buffer full(3 * n);
  for (int i = 0; i < 3 * n; ++i) full[i] = voice(T(i));
  return Buffer(full.begin() + n, full.begin() + 2 * n);
}

// Noise beds for loops: rendered with an overlap and folded so the seam cannot be heard.
Buffer NoiseLoop(double loop, double overlap, const std::function<double(double, double)>& shape, uint64_t seed) {
  Buffer b = Make(loop + overlap);
  Rng r(seed);
  Pink pink;
  for (size_t i = 0; i < b.size(); ++i) b[i] = shape(std::fmod(T(i), loop), pink.Next(r));
  FoldLoop(b, overlap);
  return b;
}

// Creature nearby: a low, slowly beating drone.
Buffer DroneNear() {
  const double loop = 4.0;
  Saw a, c(0.31), d(0.67), fifth(0.5);
  Svf lp;
  Buffer b = SteadyLoop(loop, [&](double t) {
    // Every frequency is a whole number of cycles per 4 s: 55.25 - 54.75 Hz beats twice a loop.
    const double raw = 0.5 * (a.Next(55.0) + c.Next(55.25) + d.Next(54.75)) + 0.25 * fifth.Next(82.5);
    const double cut = 260 + 160 * std::sin(kTau * t / loop);
    const double swell = 1 + 0.15 * std::sin(kTau * t / 2);
    return (lp.Process(raw, cut, 1.5).low + 0.6 * std::sin(kTau * 27.5 * t)) * swell;
  });
  Biquad rumble = Biquad::LowPass(200, 0.7);
  Buffer bed = NoiseLoop(loop, 0.3, [&](double, double p) { return rumble.Process(p); }, 141);
  for (size_t i = 0; i < b.size(); ++i) b[i] += 0.4 * bed[i];
  Normalize(b, -3);
  return b;
}

// Creature chasing close by: a tenser drone with a tritone, a pulse and a thin whine.
Buffer DroneChase() {
  const double loop = 4.0;
  Saw a, c(0.21), d(0.73), tri(0.4), second(0.9);
  Svf lp;
  double whine = 0;
  Buffer b = SteadyLoop(loop, [&](double t) {
    const double raw = 0.5 * (a.Next(73.5) + c.Next(73.25) + d.Next(73.75)) + 0.35 * tri.Next(103.75) + 0.2 * second.Next(78.0);
    const double cut = 500 + 300 * std::sin(kTau * t * 0.5);
    const double pulse = 1 - 0.35 * (0.5 + 0.5 * std::sin(kTau * 6 * t));
    whine += kTau * 880.25 * (1 + 0.006 * std::sin(kTau * 5 * t)) / kRate;
    const double high = 0.08 * std::sin(whine) * (0.5 + 0.5 * std::sin(kTau * t / loop));
    return lp.Process(raw, cut, 2.0).low * pulse + high;
  });
  Biquad hissBand = Biquad::BandPass(1200, 0.8);
  Buffer bed = NoiseLoop(loop, 0.3, [&](double t, double p) {
    return hissBand.Process(p) * (1 - 0.35 * (0.5 + 0.5 * std::sin(kTau * 6 * t)));
  }, 151);
  for (size_t i = 0; i < b.size(); ++i) b[i] += 0.25 * bed[i];
  Normalize(b, -3);
  return b;
}

// Wind outside: dark noise that swells in gusts, with a whistle riding the strongest ones.
Buffer WindLoop() {
  const double loop = 4.0;
  auto gust = [&](double t) {
    return 0.55 + 0.25 * std::sin(kTau * t / loop + 0.3) + 0.15 * std::sin(kTau * t / 2 + 2.0) +
           0.08 * std::sin(kTau * 3 * t / loop + 1.1);
  };
  Svf body, whistle;
  Rng wr(161);
  Buffer b = NoiseLoop(loop, 0.5, [&](double t, double p) {
    const double g = gust(t);
    const double dark = body.Process(p, 250 + 900 * g * g, 0.9).low;
    const double w = whistle.Process(wr.White() * 0.3, 500 + 700 * g, 12).band * g;
    return (dark + 0.25 * w) * (0.3 + 0.9 * g);
  }, 162);
  Normalize(b, -3);
  return b;
}

// A shoe on a floor: heel thud, then the toe's scuff. Wood thuds low and creaks a little; tile
// clicks bright and rings; concrete is a dull tap with a gritty scrape. Each variant its own seed.
enum class Floor { Wood, Tile, Concrete };
Buffer Footstep(int variant, Floor floor) {
  Buffer b = Make(0.36);
  Rng r(170 + variant + 10 * static_cast<int>(floor));
  const double toeAt = r.Range(0.06, 0.09);
  double thumpHz = r.Range(85, 105), heelCut = 500, scuffHz = r.Range(1100, 1700), scuffAmp = 0.35, gritAmp = 0.1;
  double click = 0, creak = 0, room = 0.015, tail = 0.45, wet = 0.15;
  if (floor == Floor::Tile) thumpHz *= 1.6, heelCut = 1800, scuffHz *= 2.2, scuffAmp = 0.2, click = 0.5, room = 0.009, tail = 0.6, wet = 0.3;
  if (floor == Floor::Concrete) thumpHz *= 1.2, heelCut = 900, scuffHz *= 1.6, scuffAmp = 0.55, gritAmp = 0.45, room = 0.02, tail = 0.5, wet = 0.2;
  if (floor == Floor::Wood) creak = r.Uniform() < 0.5 ? 0.12 : 0.0;
  const double creakHz = r.Range(420, 620);
  Biquad heel = Biquad::LowPass(heelCut, 0.7), scuff = Biquad::BandPass(scuffHz, 1.2), grit = Biquad::HighPass(2500, 0.7);
  Biquad ring = Biquad::BandPass(r.Range(3200, 4200), 8);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = T(i), u = t - toeAt;
    double s = heel.Process(r.White()) * Hit(t, 0.002, 0.025) + 0.6 * std::sin(kTau * thumpHz * t) * Hit(t, 0.002, 0.03);
    s += click * ring.Process(r.White() * Hit(t, 0.0005, 0.004)) * 6;
    if (u >= 0) {
      s += scuffAmp * scuff.Process(r.White()) * Hit(u, 0.003, 0.02);
      const double speck = u < 0.06 && r.Uniform() < 0.02 + gritAmp * 0.05 ? r.White() : 0;
      s += gritAmp * grit.Process(speck);
      // A floorboard giving under the weight: a short rising squeak after the toe.
      if (creak > 0 && u < 0.2) s += creak * std::sin(kTau * (creakHz + 300 * u) * u) * Hit(u, 0.03, 0.06);
    }
    b[i] = s;
  }
  Reverb(b, room, tail, wet);
  FadeEdges(b, 0.0005, 0.05);
  Normalize(b, -3 - variant * 0.7);
  return b;
}

}  // namespace
}  // namespace soundgen

int main(int argc, char** argv) {
  using namespace soundgen;
  return WriteSoundSet("gloam_soundgen", argc, argv, {
      {"breathing_loop", BreathingLoop},
      {"heartbeat", Heartbeat},
      {"hurt_grunt", HurtGrunt},
      {"heal_chime", HealChime},
      {"item_pickup", ItemPickup},
      {"button_click", ButtonClick},
      {"success_sting", SuccessSting},
      {"battery_beep", BatteryBeep},
      {"flashlight_click", FlashlightClick},
      {"door_creak", DoorCreak},
      {"closet", Closet},
      {"jumpscare_sting", JumpscareSting},
      {"vanish_whoosh", VanishWhoosh},
      {"drone_near_loop", DroneNear},
      {"drone_chase_loop", DroneChase},
      {"wind_loop", WindLoop},
      {"footstep_wood_1", [] { return Footstep(0, Floor::Wood); }},
      {"footstep_wood_2", [] { return Footstep(1, Floor::Wood); }},
      {"footstep_wood_3", [] { return Footstep(2, Floor::Wood); }},
      {"footstep_tile_1", [] { return Footstep(0, Floor::Tile); }},
      {"footstep_tile_2", [] { return Footstep(1, Floor::Tile); }},
      {"footstep_tile_3", [] { return Footstep(2, Floor::Tile); }},
      {"footstep_concrete_1", [] { return Footstep(0, Floor::Concrete); }},
      {"footstep_concrete_2", [] { return Footstep(1, Floor::Concrete); }},
      {"footstep_concrete_3", [] { return Footstep(2, Floor::Concrete); }},
  });
}
