// Writes the item sounds that the shared set lacks: boards splintering off a doorway, a page
// unfolded, a heavy crate dragged. Usage: gloam_soundgen_items OUTPUT_DIR
#include <cstdio>
#include <string>

#include "dsp.h"

namespace soundgen {
namespace {

// Splintering wood: three cracks (filtered noise bursts over a low knock), then planks clattering.
Buffer WoodCrack() {
  Buffer b = Make(1.6);
  Rng r(701);
  const double cracks[] = {0.0, 0.12, 0.31};
  for (double at : cracks) {
    Biquad band = Biquad::BandPass(r.Range(900, 1600), 0.9);
    double knock = 0;
    for (size_t i = Samples(at); i < b.size(); ++i) {
      const double t = T(i) - at;
      if (t > 0.35) break;
      knock += kTau * (120 - 60 * t) / kRate;
      b[i] += band.Process(r.White()) * Hit(t, 0.001, 0.05) * 2.2 + std::sin(knock) * Hit(t, 0.002, 0.06) * 0.8;
    }
  }
  for (int k = 0; k < 5; ++k) {  // the boards landing
    const double at = 0.6 + k * 0.13 + r.Range(0, 0.05);
    Biquad low = Biquad::LowPass(r.Range(500, 900), 0.8);
    for (size_t i = Samples(at); i < b.size(); ++i) {
      const double t = T(i) - at;
      if (t > 0.25) break;
      b[i] += low.Process(r.White()) * Hit(t, 0.001, 0.04) * (1.2 - k * 0.15);
    }
  }
  Reverb(b, 0.03, 0.5, 0.22);
  FadeEdges(b, 0.001, 0.1);
  Normalize(b, -1.5);
  return b;
}

// A page unfolded: soft crinkles of high noise in quick bunches.
Buffer PaperRustle() {
  Buffer b = Make(0.7);
  Rng r(711);
  Biquad hp = Biquad::HighPass(2200, 0.7);
  for (int k = 0; k < 14; ++k) {
    const double at = r.Range(0, 0.55);
    const double amp = r.Range(0.3, 1);
    for (size_t i = Samples(at); i < b.size(); ++i) {
      const double t = T(i) - at;
      if (t > 0.08) break;
      b[i] += r.White() * Hit(t, 0.002, 0.015) * amp;
    }
  }
  for (double& s : b) s = hp.Process(s);
  Reverb(b, 0.015, 0.4, 0.12);
  FadeEdges(b, 0.002, 0.05);
  Normalize(b, -4);
  return b;
}

// A crate dragged over boards: a low grinding roar with judder.
Buffer CrateScrape() {
  Buffer b = Make(1.2);
  Rng r(721);
  Pink pink;
  Biquad low = Biquad::LowPass(420, 0.9);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = T(i);
    const double judder = 0.6 + 0.4 * std::sin(kTau * 17 * t + 2 * std::sin(kTau * 3 * t));
    const double env = Smooth(t / 0.1) * (1 - Smooth((t - 0.9) / 0.3));
    b[i] = low.Process(pink.Next(r)) * judder * env * 3;
  }
  Reverb(b, 0.03, 0.5, 0.2);
  FadeEdges(b, 0.005, 0.05);
  Normalize(b, -2);
  return b;
}

}  // namespace
}  // namespace soundgen

int main(int argc, char** argv) {
  using namespace soundgen;
  return WriteSoundSet("gloam_soundgen_items", argc, argv,
                       {{"wood_crack", WoodCrack}, {"paper_rustle", PaperRustle}, {"crate_scrape", CrateScrape}});
}
