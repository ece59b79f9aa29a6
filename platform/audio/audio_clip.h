// Sound clips: WAV or OGG files decoded once into 16-bit PCM, shared by every source playing them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  // Asset hook: decodes the file at `fullPath`; null with `error` set when it is unreadable or
  // not a well-formed WAV (PCM 8/16/24/32-bit or float) or OGG Vorbis file. Thread-safe.
  static std::shared_ptr<AudioClip> LoadAsset(const std::string& fullPath, const std::string& relPath,
                                              std::string& error);
  // Decodes a file image held in memory; the format is told by its first bytes.
  static std::shared_ptr<AudioClip> Decode(const uint8_t* data, size_t size, std::string name,
                                           std::string& error);
  // A clip from samples already in memory (interleaved, 1 or 2 channels); tests build these.
  static std::shared_ptr<AudioClip> FromSamples(std::vector<int16_t> samples, int channels, int frequency,
                                                std::string name);
  // A silent mono clip of `seconds` (at least one sample).
  static std::shared_ptr<AudioClip> Silence(float seconds, int frequency = 8000, std::string name = "silence");

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }       // 1 or 2; more are mixed down to 2
  int frequency() const { return frequency_; }     // samples per second per channel
  size_t frames() const { return frames_; }
  float length() const { return length_; }         // seconds
  const std::vector<int16_t>& samples() const { return samples_; }  // interleaved

 private:
  std::string name_;
  int channels_ = 1;
  int frequency_ = 44100;
  size_t frames_ = 0;
  float length_ = 0;
  std::vector<int16_t> samples_;
};

}  // namespace engine
