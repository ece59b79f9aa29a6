// Clip decoding: a strict little RIFF/WAVE reader and OGG Vorbis through stb_vorbis.
#include "audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "content/files.h"

namespace engine {
namespace {

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Files with more than two channels keep a stereo image: even channels left, odd right.
std::vector<int16_t> MixToStereo(const std::vector<float>& in, int channels, size_t frames) {
  std::vector<int16_t> out(frames * 2);
  for (size_t f = 0; f < frames; ++f) {
    float l = 0, r = 0;
    int nl = 0, nr = 0;
    for (int c = 0; c < channels; ++c) (c % 2 ? (r += in[f * channels + c], ++nr) : (l += in[f * channels + c], ++nl));
    out[f * 2] = static_cast<int16_t>(std::lround(std::clamp(l / nl, -1.0f, 1.0f) * 32767));
    out[f * 2 + 1] = static_cast<int16_t>(std::lround(std::clamp(r / std::max(nr, 1), -1.0f, 1.0f) * 32767));
  }
  return out;
}

std::shared_ptr<AudioClip> DecodeWav(const uint8_t* data, size_t size, std::string name, std::string& error) {
  const uint8_t* fmt = nullptr;
  uint32_t fmtSize = 0;
  const uint8_t* pcm = nullptr;
  uint32_t pcmSize = 0;
  size_t at = 12;
  while (at + 8 <= size) {
    const uint32_t chunk = Le32(data + at + 4);
    const uint8_t* body = data + at + 8;
    if (chunk > size - at - 8) {
      error = std::string("the '") + std::string(reinterpret_cast<const char*>(data + at), 4) +
              "' chunk runs past the end of the file (truncated?)";
      return nullptr;
    }
    if (!std::memcmp(data + at, "fmt ", 4)) fmt = body, fmtSize = chunk;
    else if (!std::memcmp(data + at, "data", 4)) pcm = body, pcmSize = chunk;
    at += 8 + static_cast<size_t>(chunk) + (chunk & 1);
  }
  if (!fmt || fmtSize < 16) return error = "no format chunk", nullptr;
  if (!pcm) return error = "no data chunk", nullptr;
  uint16_t format = Le16(fmt);
  const int channels = Le16(fmt + 2);
  const uint32_t rate = Le32(fmt + 4);
  const int block = Le16(fmt + 12);
  const int bits = Le16(fmt + 14);
  if (format == 0xFFFE && fmtSize >= 26) format = Le16(fmt + 24);  // extensible: the sub-format
  const bool isFloat = format == 3;
  if (format != 1 && !isFloat) return error = "unsupported WAV encoding " + std::to_string(format) + " (PCM or float only)", nullptr;
  if (channels < 1 || channels > 8) return error = "unsupported channel count " + std::to_string(channels), nullptr;
  if (rate < 1000 || rate > 384000) return error = "unsupported sample rate " + std::to_string(rate), nullptr;
  if ((isFloat && bits != 32) || (!isFloat && bits != 8 && bits != 16 && bits != 24 && bits != 32))
    return error = "unsupported sample size " + std::to_string(bits) + " bits", nullptr;
  if (block != channels * bits / 8) return error = "inconsistent block size", nullptr;
  const size_t frames = pcmSize / block;
  if (frames == 0) return error = "no samples", nullptr;

  const int bytes = bits / 8;
  std::vector<float> f(frames * channels);
  for (size_t i = 0; i < f.size(); ++i) {
    const uint8_t* p = pcm + i * bytes;
    if (isFloat) {
      float v;
      std::memcpy(&v, p, 4);
      f[i] = std::isfinite(v) ? v : 0;
    } else if (bits == 8) {
      f[i] = (p[0] - 128) / 128.0f;
    } else if (bits == 16) {
      f[i] = static_cast<int16_t>(Le16(p)) / 32768.0f;
    } else if (bits == 24) {
      const int32_t v = static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<uint32_t>(p[2]) << 24)) >> 8;
      f[i] = v / 8388608.0f;
    } else {
      f[i] = static_cast<int32_t>(Le32(p)) / 2147483648.0f;
    }
  }
  std::vector<int16_t> out;
  int outChannels = channels;
  if (channels > 2) {
    out = MixToStereo(f, channels, frames);
    outChannels = 2;
  } else {
    out.resize(f.size());
    for (size_t i = 0; i < f.size(); ++i)
      out[i] = static_cast<int16_t>(std::lround(std::clamp(f[i], -1.0f, 1.0f) * 32767));
  }
  return AudioClip::FromSamples(std::move(out), outChannels, static_cast<int>(rate), std::move(name));
}

std::shared_ptr<AudioClip> DecodeOgg(const uint8_t* data, size_t size, std::string name, std::string& error) {
  int channels = 0, rate = 0;
  short* out = nullptr;
  const int frames = stb_vorbis_decode_memory(data, static_cast<int>(size), &channels, &rate, &out);
  if (frames <= 0 || !out || channels < 1) {
    std::free(out);
    return error = frames == 0 ? "no samples" : "not a readable OGG Vorbis stream", nullptr;
  }
  std::vector<int16_t> samples;
  int outChannels = channels;
  if (channels > 2) {
    std::vector<float> f(static_cast<size_t>(frames) * channels);
    for (size_t i = 0; i < f.size(); ++i) f[i] = out[i] / 32768.0f;
    samples = MixToStereo(f, channels, frames);
    outChannels = 2;
  } else {
    samples.assign(out, out + static_cast<size_t>(frames) * channels);
  }
  std::free(out);
  return AudioClip::FromSamples(std::move(samples), outChannels, rate, std::move(name));
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<int16_t> samples, int channels, int frequency,
                                                  std::string name) {
  auto c = std::make_shared<AudioClip>();
  c->name_ = std::move(name);
  c->channels_ = std::clamp(channels, 1, 2);
  c->frequency_ = std::max(frequency, 1);
  c->frames_ = samples.size() / c->channels_;
  c->samples_ = std::move(samples);
  c->samples_.resize(c->frames_ * c->channels_);
  c->length_ = static_cast<float>(static_cast<double>(c->frames_) / c->frequency_);
  return c;
}

std::shared_ptr<AudioClip> AudioClip::Silence(float seconds, int frequency, std::string name) {
  const size_t n = std::max<size_t>(1, static_cast<size_t>(std::lround(std::max(0.0f, seconds) * frequency)));
  return FromSamples(std::vector<int16_t>(n, 0), 1, frequency, std::move(name));
}

std::shared_ptr<AudioClip> AudioClip::Decode(const uint8_t* data, size_t size, std::string name, std::string& error) {
  if (size >= 12 && !std::memcmp(data, "RIFF", 4) && !std::memcmp(data + 8, "WAVE", 4))
    return DecodeWav(data, size, std::move(name), error);
  if (size >= 4 && !std::memcmp(data, "OggS", 4)) return DecodeOgg(data, size, std::move(name), error);
  error = "not a WAV or OGG file";
  return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::LoadAsset(const std::string& fullPath, const std::string& relPath,
                                                std::string& error) {
  std::vector<uint8_t> bytes;
  if (std::string why; !ReadFile(fullPath, bytes, why)) return error = "the file " + why, nullptr;
  return Decode(bytes.data(), bytes.size(), relPath, error);
}

}  // namespace engine
