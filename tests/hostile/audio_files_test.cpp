// Sound files that are damaged, crafted or vast are refused before the decoder or the allocator
// can be led astray.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "audio/audio_clip.h"
#include "hostile_data.h"

using namespace engine;

namespace {

// Feeds altered OGG and WAV bytes to AudioClip::Decode and checks both the refusal and the reason
// given. WithChecksums repairs a tampered OGG page so that it gets past the checksum test and the
// comment header check has to catch it; cases with a stale checksum exercise the checksum test
// itself. Wav makes a file of any length for the duration limit.
std::shared_ptr<AudioClip> Decode(const std::string& bytes, std::string& error) {
  return AudioClip::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "x", error);
}

// A crafted file carries good checksums: rewrite them after changing a page.
std::string WithChecksums(std::string ogg) {
  // Walks page by page: a 27-byte header whose last byte counts the segments, one size byte for
  // each, then the data. Sizes 255 and 10 give 27 + 2 + 265 = 294 bytes. The input must consist of
  // whole pages.
  for (size_t at = 0; at + 27 <= ogg.size();) {
    auto* p = reinterpret_cast<uint8_t*>(ogg.data() + at);
    size_t length = 27 + p[26];
    for (int i = 0; i < p[26]; ++i) length += p[27 + i];
    // The checksum is computed with its own field zeroed.
    std::memset(p + 22, 0, 4);
    uint32_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
      crc ^= uint32_t{p[i]} << 24;
      // OGG's CRC runs from the high bit down and starts at 0, so the common reflected CRC-32
      // would not match.
      for (int k = 0; k < 8; ++k) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    for (int k = 0; k < 4; ++k) p[22 + k] = uint8_t(crc >> (8 * k));
    at += length;
  }
  return ogg;
}

TEST(OggFiles, DamagedOrCraftedStreamsAreRefusedBeforeDecoding) {
  const std::string tone = Fixture("tone.ogg");
  // The comment header follows the 58-byte first page: "\x03vorbis", then the vendor length.
  const size_t vendor = tone.find("\x03vorbis") + 7;
  // Proves the routine against real checksums before the crafted cases rely on it.
  ASSERT_EQ(WithChecksums(tone), tone);
  std::string hugeVendor = tone, hugeCount = tone;
  hugeVendor.replace(vendor, 4, "\xff\xff\xff\x7f");
  const uint32_t vendorLength = uint8_t(tone[vendor]) | uint8_t(tone[vendor + 1]) << 8;
  // The comment count follows the vendor text, which begins 4 bytes after its length field.
  hugeCount.replace(vendor + 4 + vendorLength, 4, "\xff\xff\xff\xff");
  std::string error;
  ASSERT_TRUE(Decode(tone, error)) << error;
  struct Case {
    std::string bytes;
    const char* says;
  } cases[] = {
      {Fixture("bad_comment.ogg"), "damaged"},
      {WithChecksums(hugeVendor), "comment header"},
      {WithChecksums(hugeCount), "comment header"},
      {tone.substr(0, tone.size() - 10), "cut short"},
      {tone.substr(0, 200), "cut short"},
      {tone + "junk", "damaged OGG page"},
      {tone.substr(0, 40) + char(tone[40] ^ 1) + tone.substr(41), "checksum"},
      {tone.substr(0, tone.size() / 2) + char(tone[tone.size() / 2] ^ 0x20) + tone.substr(tone.size() / 2 + 1),
       "checksum"},
  };
  for (const Case& c : cases) {
    error.clear();
    EXPECT_FALSE(Decode(c.bytes, error)) << c.says;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.says << ": " << error;
  }
}

// PCM, mono, 8 bits at 8000 Hz, so one frame is one byte and frames is also the data size. 0x80 is
// silence for unsigned samples.
std::string Wav(uint32_t frames) {
  auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  std::string fmt = std::string("\x01\x00\x01\x00", 4) + le32(8000) + le32(8000) + std::string("\x01\x00\x08\x00", 4);
  std::string s = "RIFF" + le32(36 + frames) + "WAVE" + "fmt " + le32(16) + fmt + "data" + le32(frames);
  s.append(frames, '\x80');
  return s;
}

TEST(WavFiles, LengthIsCappedAtTenMinutes) {
  std::string error;
  EXPECT_TRUE(Decode(Wav(8000), error)) << error;
  // That is 28,800,001 frames, about an hour at the 8000 Hz the header declares.
  EXPECT_FALSE(Decode(Wav(48000u * 600 + 1), error));
  EXPECT_NE(error.find("ten minutes"), std::string::npos) << error;
}

}  // namespace
