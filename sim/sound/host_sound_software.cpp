/*
 * Joins the software device to the tape: construction offers the device under its exported name,
 * RunCycle mixes its voices into lastCycle_ and appends that to an open tape, and destruction
 * withdraws the offer.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/sound/host_sound.h"
#include "sim/sound/host_sound_export.h"
#include "sim/sound/software_sound_device.h"
#include "sim/sound/sound_mixer.h"

namespace merrow::sim::sound {
namespace {

class SoftwareHostSound final : public HostSound {
 public:
  SoftwareHostSound() : tape_(kTapeFormat) {
    if (merrow_host_sound_system() != nullptr) {
      throw std::logic_error("a host sound is offered already");
    }
    OfferHostSoundSystem(&system_);
  }
  // The body runs before system_ is destroyed, so the offer does not outlive the device.
  ~SoftwareHostSound() override { OfferHostSoundSystem(nullptr); }

  void OpenTape(const std::string& ansiPath) override { tape_.Open(ansiPath); }
  void CloseTape() override { tape_.Close(); }
  std::string TapePath() const override { return tape_.path(); }

  void RunCycle() override {
    const std::vector<PcmVoice*> voices = system_.Voices();
    lastCycle_ = MixFrames(voices, kFramesPerCycle);
    // Mixing has already moved the buffers on, so they advance whether or not a tape is open.
    if (tape_.isOpen()) tape_.Append(lastCycle_);
  }
  std::span<const std::int16_t> LastCycleSamples() const override { return lastCycle_; }

 private:
  SoftwareSoundSystem system_;
  WaveTape tape_;
  std::vector<std::int16_t> lastCycle_;
};

}  // namespace

std::unique_ptr<HostSound> MakeHostSound() {
  return std::make_unique<SoftwareHostSound>();
}

}  // namespace merrow::sim::sound
