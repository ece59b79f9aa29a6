// Shared processing of the sound generator: reverb, levels, edges, loop folding, WAV output.
#include "dsp.h"

#include <cstdio>
#include <filesystem>

namespace soundgen {

// Processes sample buffers in place and writes them out as WAV files. WriteSoundSet calls each
// generator in turn and hands the returned buffer to WriteWav, stopping at the first failure.
// Inside a generator, Normalize belongs last, because reverb, fades and loop folding all change
// the peak. No state survives between calls, and Reverb never lengthens the buffer, so its tail
// needs room already there.
void Reverb(Buffer& b, double roomSeconds, double decay, double mix) {
  // Mutually prime comb lengths keep the echoes from piling up on one pitch.
  const double ratios[4] = {1.0, 1.1173, 1.2341, 1.3579};
  std::vector<Buffer> combs;
  std::vector<size_t> idx(4, 0);
  std::vector<double> damp(4, 0);
  // At least one sample, or the modulo below would divide by zero.
  for (double r : ratios) combs.emplace_back(std::max(1, Samples(roomSeconds * r)), 0.0);
  Buffer ap1(Samples(0.0051), 0.0), ap2(Samples(0.0017), 0.0);
  size_t i1 = 0, i2 = 0;
  for (double& s : b) {
    double wet = 0;
    for (int c = 0; c < 4; ++c) {
      double& slot = combs[c][idx[c]];
      const double out = slot;
      damp[c] = out * 0.7 + damp[c] * 0.3;  // darker tail
      // The damping has unity gain at low frequencies, so decay must stay below 1 for the echoes
      // to die away.
      slot = s + damp[c] * decay;
      idx[c] = (idx[c] + 1) % combs[c].size();
      wet += out;
    }
    wet *= 0.25;
    for (auto* ap : {&ap1, &ap2}) {
      size_t& i = ap == &ap1 ? i1 : i2;
      const double delayed = (*ap)[i];
      const double v = wet + delayed * 0.5;
      (*ap)[i] = v;
      wet = delayed - v * 0.5;
      i = (i + 1) % ap->size();
    }
    s += wet * mix;
  }
}

void Normalize(Buffer& b, double peakDb) {
  double peak = 0;
  for (double s : b) peak = std::max(peak, std::abs(s));
  // Silence stays as it is; there is no peak to divide by.
  if (peak <= 0) return;
  const double g = std::pow(10.0, peakDb / 20) / peak;
  for (double& s : b) s *= g;
}

void FadeEdges(Buffer& b, double inSeconds, double outSeconds) {
  const int n = static_cast<int>(b.size());
  const int fi = std::min(n, Samples(inSeconds)), fo = std::min(n, Samples(outSeconds));
  // A zero-length fade skips the loop, so fi is never a zero divisor.
  for (int i = 0; i < fi; ++i) b[i] *= static_cast<double>(i) / fi;
  for (int i = 0; i < fo; ++i) b[n - 1 - i] *= static_cast<double>(i) / fo;
}

void FoldLoop(Buffer& b, double overlap) {
  const int f = Samples(overlap);
  const int loop = static_cast<int>(b.size()) - f;
  for (int i = 0; i < f; ++i) {
    const double t = (i + 0.5) / f;
    // The head starts almost entirely as b[loop], the sample that followed the new last one, so
    // the wrap is continuous. With 3.4 s and 0.2 s overlap, 149940 samples become 141120.
    b[i] = b[i] * std::sin(t * kTau / 4) + b[loop + i] * std::cos(t * kTau / 4);
  }
  b.resize(loop);
}

static void Put16(std::FILE* f, uint16_t v) {
  const unsigned char c[2] = {static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>(v >> 8)};
  std::fwrite(c, 1, 2, f);
}
static void Put32(std::FILE* f, uint32_t v) {
  Put16(f, static_cast<uint16_t>(v & 0xFFFF));
  Put16(f, static_cast<uint16_t>(v >> 16));
}

bool WriteWav(const std::string& path, const Buffer& b) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const uint32_t bytes = static_cast<uint32_t>(b.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  // Counts what follows this field: 4 for WAVE, 24 for the format chunk, 8 for the data header,
  // then the samples.
  Put32(f, 36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  Put32(f, 16);
  Put16(f, 1);  // PCM
  Put16(f, 1);  // mono
  Put32(f, kRate);
  Put32(f, kRate * 2);
  Put16(f, 2);
  Put16(f, 16);
  std::fwrite("data", 1, 4, f);
  Put32(f, bytes);
  for (double s : b) {
    // Clamping first keeps the value within int16_t; -1.0 becomes -32767.
    const double c = std::clamp(s, -1.0, 1.0) * 32767.0;
    Put16(f, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c))));
  }
  const bool ok = std::fflush(f) == 0 && !std::ferror(f);
  // fclose comes first so the file is closed even after a failed write.
  return std::fclose(f) == 0 && ok;
}

int WriteSoundSet(const char* program, int argc, char** argv, const std::vector<NamedSound>& sounds) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", program);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  for (auto& [name, make] : sounds) {
    const std::string path = (out / (std::string(name) + ".wav")).string();
    if (!WriteWav(path, make())) {
      std::fprintf(stderr, "%s: cannot write %s\n", program, path.c_str());
      return 1;
    }
  }
  // Reached only once every sound is written.
  std::FILE* stamp = std::fopen((out / ".generated").string().c_str(), "w");
  if (!stamp) return 1;
  std::fprintf(stamp, "%zu sounds\n", sounds.size());
  std::fclose(stamp);
  return 0;
}

}  // namespace soundgen
