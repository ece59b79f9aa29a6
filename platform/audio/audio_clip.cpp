// Clip decoding: a strict little RIFF/WAVE reader and OGG Vorbis through stb_vorbis.
#include "audio/audio_clip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "content/files.h"

namespace engine {
namespace {

// Built byte by byte, so neither the host's byte order nor the pointer's alignment matters. The
// top byte is widened to unsigned first, because shifting 128 or more by 24 would not fit an int.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Ten minutes at 48 kHz: a longer clip is a mistake or an attack, and would not fit a phone.
constexpr size_t kMaxClipFrames = size_t{48000} * 600;
std::string TooLong() { return "the sound is longer than ten minutes"; }

// Clamping first keeps the rounded value within int16_t. Full scale maps to 32767 and -32767, so
// -32768 is not produced.
int16_t ToPcm16(float v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767)); }

// Files with more than two channels keep a stereo image: even channels left, odd right.
std::vector<int16_t> MixToStereo(const std::vector<float>& in, int channels, size_t frames) {
  std::vector<int16_t> out(frames * 2);
  for (size_t f = 0; f < frames; ++f) {
    float l = 0, r = 0;
    int nl = 0, nr = 0;
    // Each side is averaged over its own channel count so that the sum cannot grow with more
    // channels. For six channels, 0, 2 and 4 go left, 1, 3 and 5 go right, and both sums are
    // divided by 3.
    for (int c = 0; c < channels; ++c) (c % 2 ? (r += in[f * channels + c], ++nr) : (l += in[f * channels + c], ++nl));
    out[f * 2] = static_cast<int16_t>(std::lround(std::clamp(l / nl, -1.0f, 1.0f) * 32767));
    out[f * 2 + 1] = static_cast<int16_t>(std::lround(std::clamp(r / std::max(nr, 1), -1.0f, 1.0f) * 32767));
  }
  return out;
}

// First walks the chunks to find the format and the data, then validates the format fields, and
// only then reads samples. The checks in between are what keep the sample reads inside the data
// chunk.
std::shared_ptr<AudioClip> DecodeWav(const uint8_t* data, size_t size, std::string name, std::string& error) {
  const uint8_t* fmt = nullptr;
  uint32_t fmtSize = 0;
  const uint8_t* pcm = nullptr;
  uint32_t pcmSize = 0;
  // Skips the RIFF header, whose 12 bytes Decode has already found present.
  size_t at = 12;
  while (at + 8 <= size) {
    const uint32_t chunk = Le32(data + at + 4);
    const uint8_t* body = data + at + 8;
    // The loop condition guarantees at + 8 <= size, so this subtraction cannot wrap. Adding chunk
    // to at instead could overflow where size_t has 32 bits.
    if (chunk > size - at - 8) {
      error = std::string("the '") + std::string(reinterpret_cast<const char*>(data + at), 4) +
              "' chunk runs past the end of the file (truncated?)";
      return nullptr;
    }
    // If a chunk type appears twice, the later one wins.
    if (!std::memcmp(data + at, "fmt ", 4)) fmt = body, fmtSize = chunk;
    else if (!std::memcmp(data + at, "data", 4)) pcm = body, pcmSize = chunk;
    // Chunks are padded to an even length and the pad byte is not part of the stored size: a chunk
    // of 5 bytes moves on by 14.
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
  // Equality also means block is not zero, as channels and bits are already checked, so the
  // division below is valid.
  if (block != channels * bits / 8) return error = "inconsistent block size", nullptr;
  // Rounds down, dropping an incomplete last frame.
  const size_t frames = pcmSize / block;
  if (frames == 0) return error = "no samples", nullptr;

  // Tested before the output is allocated, since the frame count comes from the file.
  if (frames > kMaxClipFrames) return error = TooLong(), nullptr;

  const int bytes = bits / 8;
  // Takes an index into the interleaved samples, frame * channels + channel, and returns a float
  // with full scale at 1.
  auto sample = [&](size_t i) -> float {
    const uint8_t* p = pcm + i * bytes;
    if (isFloat) {
      float v;
      // Copied rather than cast, as the chunk may put a float at an unaligned address.
      std::memcpy(&v, p, 4);
      // NaN would pass through the clamp and has no meaningful rounding, so it becomes silence.
      return std::isfinite(v) ? v : 0;
    }
    // 8-bit WAV samples are unsigned with their midpoint at 128: 0 gives -1 and 128 gives 0.
    if (bits == 8) return (p[0] - 128) / 128.0f;
    if (bits == 16) return static_cast<int16_t>(Le16(p)) / 32768.0f;
    if (bits == 24) {
      // The three bytes go into the top of the word so that the shift back down copies the sign.
      // Bytes 00 00 80 become -8388608, which scales to -1.
      const int32_t v = static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<uint32_t>(p[2]) << 24)) >> 8;
      return v / 8388608.0f;
    }
    return static_cast<int32_t>(Le32(p)) / 2147483648.0f;
  };
  // Straight to 16 bits: a float copy of a long file would double what it costs.
  const int outChannels = std::min(channels, 2);
  std::vector<int16_t> out(frames * outChannels);
  // One frame of scratch space, reused for each frame.
  std::vector<float> frame(channels);
  for (size_t f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) frame[c] = sample(f * channels + c);
    if (channels > 2) {
      const std::vector<int16_t> lr = MixToStereo(frame, channels, 1);
      out[f * 2] = lr[0], out[f * 2 + 1] = lr[1];
    } else {
      for (int c = 0; c < channels; ++c) out[f * channels + c] = ToPcm16(frame[c]);
    }
  }
  return AudioClip::FromSamples(std::move(out), outChannels, static_cast<int>(rate), std::move(name));
}

// ---- OGG: the container and the Vorbis headers are checked before the decoder sees a byte ----

uint32_t OggCrc(const uint8_t* p, size_t n, uint32_t crc = 0) {
  // Built on the first call and then shared. Each entry is the checksum effect of one leading
  // byte, so the loop below handles a byte at a time instead of a bit.
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = r & 0x80000000u ? (r << 1) ^ 0x04C11DB7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  for (size_t i = 0; i < n; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ p[i]) & 0xFF];
  return crc;
}

// The decoder trusts every length it reads and has no checksum test of its own, so a damaged
// or crafted file could make it read or allocate out of bounds. Here: one logical stream of
// whole pages with good checksums, in order, and the three header packets well formed.
bool CheckOgg(const uint8_t* data, size_t size, std::string& error) {
  // The last element is the packet still being filled, hence the one empty packet at the start.
  std::vector<std::vector<uint8_t>> packets(1);
  size_t at = 0;
  uint32_t serial = 0, sequence = 0;
  while (at < size) {
    // A page header has 27 fixed bytes before its segment table. Checking for them first makes the
    // reads up to page[26] valid.
    if (size - at < 27 || std::memcmp(data + at, "OggS", 4) != 0) return error = "damaged OGG page at byte " + std::to_string(at), false;
    const uint8_t* page = data + at;
    const size_t segments = page[26];
    if (page[4] != 0 || (page[5] & ~0x07) || size - at < 27 + segments) return error = "damaged OGG page header", false;
    size_t body = 0;
    // Each table entry is the size of one segment, 0 to 255, and the page's body is their sum.
    for (size_t i = 0; i < segments; ++i) body += page[27 + i];
    const size_t length = 27 + segments + body;
    if (size - at < length) return error = "the OGG file is cut short", false;
    // The checksum covers the page with its own four bytes read as zeros.
    static constexpr uint8_t kZeros[4] = {};
    // Chained over three pieces: the 22 bytes before the checksum field, four zeros in its place,
    // then the rest from byte 26.
    const uint32_t crc = OggCrc(page + 26, length - 26, OggCrc(kZeros, 4, OggCrc(page, 22)));
    if (crc != Le32(page + 22)) return error = "an OGG page fails its checksum (damaged file)", false;
    const bool first = at == 0;
    if (first) serial = Le32(page + 14);
    if (Le32(page + 14) != serial) return error = "more than one stream in the OGG file", false;
    // Numbering must start at 0 and rise by one per page, so a missing or repeated page is caught
    // here.
    if (Le32(page + 18) != sequence++) return error = "OGG pages out of order", false;
    // The start-of-stream flag must be on the first page and on no other.
    if (bool(page[5] & 0x02) != first) return error = "damaged OGG stream start", false;
    if (first && (page[5] & 0x01)) return error = "damaged OGG stream start", false;
    // Gather the header packets (the rest is left to the decoder, now within checked pages).
    const uint8_t* p = page + 27 + segments;
    for (size_t i = 0; i < segments && packets.size() <= 3; ++i) {
      packets.back().insert(packets.back().end(), p, p + page[27 + i]);
      p += page[27 + i];
      // A segment shorter than 255 ends its packet: 600 bytes are stored as 255, 255, 90, and 510
      // bytes as 255, 255, 0. A packet whose last segment on the page is 255 continues on the next
      // page.
      if (page[27 + i] < 255) packets.emplace_back();
    }
    at += length;
  }
  // The fourth element is added only when the third packet ends, so fewer than four means a header
  // is incomplete.
  if (packets.size() < 4) return error = "the OGG file has no complete Vorbis headers", false;
  auto header = [&](const std::vector<uint8_t>& pk, uint8_t type) {
    return pk.size() >= 7 && pk[0] == type && std::memcmp(pk.data() + 1, "vorbis", 6) == 0;
  };
  const std::vector<uint8_t>& id = packets[0];
  if (!header(id, 1) || id.size() != 30 || Le32(id.data() + 7) != 0) return error = "not an OGG Vorbis stream", false;
  const int channels = id[11];
  const uint32_t rate = Le32(id.data() + 12);
  // Both block sizes are stored as powers of two in one byte. 0xB8 gives small 8 and large 11,
  // blocks of 256 and 2048 samples.
  const int small = id[28] & 15, large = id[28] >> 4;
  if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000 || small < 6 || large > 13 || small > large ||
      !(id[29] & 1))
    return error = "unsupported or damaged Vorbis settings", false;
  // The comment header: a vendor string and a list of strings, each with its length first.
  const std::vector<uint8_t>& c = packets[1];
  if (!header(c, 3)) return error = "damaged Vorbis comment header", false;
  size_t q = 7;
  // Steps q over one length-prefixed string. q never passes c.size(), so the unsigned subtractions
  // here and below cannot wrap.
  auto text = [&]() {
    if (c.size() - q < 4) return false;
    const uint32_t n = Le32(c.data() + q);
    q += 4;
    if (c.size() - q < n) return false;
    q += n;
    return true;
  };
  if (!text() || c.size() - q < 4) return error = "damaged Vorbis comment header", false;
  const uint32_t count = Le32(c.data() + q);
  q += 4;
  // Each string needs at least its 4-byte length, which bounds the count before the loop runs.
  if (count > (c.size() - q) / 4) return error = "damaged Vorbis comment header", false;
  for (uint32_t i = 0; i < count; ++i)
    if (!text()) return error = "damaged Vorbis comment header", false;
  if (c.size() - q < 1 || !(c[q] & 1)) return error = "damaged Vorbis comment header", false;
  if (!header(packets[2], 5) || packets[2].size() < 8) return error = "damaged Vorbis setup header", false;
  return true;
}

std::shared_ptr<AudioClip> DecodeOgg(const uint8_t* data, size_t size, std::string name, std::string& error) {
  // The decoder takes the size as an int.
  if (size > static_cast<size_t>(INT32_MAX)) return error = "the OGG file is too large", nullptr;
  if (!CheckOgg(data, size, error)) return nullptr;
  int failure = 0;
  stb_vorbis* v = stb_vorbis_open_memory(data, static_cast<int>(size), &failure, nullptr);
  if (!v) return error = "not a readable OGG Vorbis stream", nullptr;
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  const int channels = info.channels;
  std::vector<int16_t> samples;
  std::vector<short> chunk(4096 * static_cast<size_t>(std::max(channels, 1)));
  size_t frames = 0;
  bool tooLong = false;
  for (;;) {
    // The capacity is given in shorts, but n counts samples per channel, that is, frames.
    const int n = stb_vorbis_get_samples_short_interleaved(v, channels, chunk.data(), static_cast<int>(chunk.size()));
    if (n <= 0) break;
    // Leaves the loop instead of returning, so that the decoder is still closed below.
    if (frames + n > kMaxClipFrames) {
      tooLong = true;
      break;
    }
    if (channels > 2) {
      std::vector<float> f(static_cast<size_t>(n) * channels);
      for (size_t i = 0; i < f.size(); ++i) f[i] = chunk[i] / 32768.0f;
      const std::vector<int16_t> lr = MixToStereo(f, channels, n);
      samples.insert(samples.end(), lr.begin(), lr.end());
    } else {
      samples.insert(samples.end(), chunk.begin(), chunk.begin() + static_cast<size_t>(n) * channels);
    }
    frames += n;
  }
  stb_vorbis_close(v);
  if (tooLong) return error = TooLong(), nullptr;
  // The decoder's channel count is used as a divisor and an index step elsewhere, so a stream with
  // none is refused along with an empty one.
  if (frames == 0 || channels < 1) return error = "no samples", nullptr;
  return AudioClip::FromSamples(std::move(samples), std::min(channels, 2), static_cast<int>(info.sample_rate), std::move(name));
}

}  // namespace

// Takes interleaved samples and brings the clip to a consistent form: one or two channels, a
// frequency of at least 1, and whole frames only. Channels beyond two are not mixed here; the
// decoders do that beforehand.
std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<int16_t> samples, int channels, int frequency,
                                                  std::string name) {
  auto c = std::make_shared<AudioClip>();
  c->name_ = std::move(name);
  c->channels_ = std::clamp(channels, 1, 2);
  c->frequency_ = std::max(frequency, 1);
  c->frames_ = samples.size() / c->channels_;
  c->samples_ = std::move(samples);
  // Cuts off a partial frame: 5 stereo samples make 2 frames, so 4 samples are kept.
  c->samples_.resize(c->frames_ * c->channels_);
  c->length_ = static_cast<float>(static_cast<double>(c->frames_) / c->frequency_);
  return c;
}

// Mono, and at least one frame long even for zero or negative seconds, so the clip is never empty.
// Half a second at 44100 gives 22050 frames.
std::shared_ptr<AudioClip> AudioClip::Silence(float seconds, int frequency, std::string name) {
  const size_t n = std::max<size_t>(1, static_cast<size_t>(std::lround(std::max(0.0f, seconds) * frequency)));
  return FromSamples(std::vector<int16_t>(n, 0), 1, frequency, std::move(name));
}

// Picks the decoder by the leading bytes, not by the name or extension. The size tests come first
// so that short input is not read past its end.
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
  // The relative path becomes the clip's name.
  return Decode(bytes.data(), bytes.size(), relPath, error);
}

}  // namespace engine
