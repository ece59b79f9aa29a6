// The null audio device: accepts every voice and plays nothing.
#include "audio/audio_device.h"

namespace engine {
namespace {

class NullAudioDevice final : public AudioDevice {
 public:
  const char* name() const override { return "null"; }
  int AcquireVoice() override { return 0; }
  void ReleaseVoice(int) override {}
  void StartVoice(int, const std::shared_ptr<AudioClip>&, float) override {}
  void UpdateVoice(int, const VoiceParams&) override {}
  void SetPaused(bool) override {}
};

}  // namespace

std::unique_ptr<AudioDevice> CreateNullAudioDevice() { return std::make_unique<NullAudioDevice>(); }

}  // namespace engine
