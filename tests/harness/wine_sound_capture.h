#pragma once
// Wine's sound output, kept for a test: a HOME of its own whose ALSA default converts every
// stream a Wine process plays (MCI or DirectSound) to 22050 Hz 16-bit mono and appends its
// samples to one file, one stream after the other, with a null device behind it.
//
// What the capture shows of timing: the null device takes samples as fast as they come, so
// only what a player writes is kept. A pause that the player writes as silence (a sound file
// of silence, DirectSound's primary buffer mixing silence between sounds) is in the capture;
// time in which nothing plays (between two MCI files) is not.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/harness/e2e.h"

namespace merrow::e2e {

class WineSoundCapture {
 public:
  static constexpr int kSampleRateHz = 22050;

  WineSoundCapture();
  // The HOME to give the Wine processes whose sound is kept.
  const std::string& home() const { return home_.path(); }
  std::string File() const { return home_.File("capture.raw"); }
  std::vector<std::int16_t> Samples() const;

 private:
  TempDir home_;
};

}  // namespace merrow::e2e
