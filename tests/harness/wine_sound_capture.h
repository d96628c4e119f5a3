#pragma once
// Wine's sound output, kept for a test: a HOME of its own whose ALSA default converts every
// stream a Wine process plays (MCI or DirectSound) to 22050 Hz 16-bit mono and appends its
// samples to one file, one stream after the other, with a null device behind it.
//
// What the capture shows of timing: the null device takes samples as fast as they come, so
// only what a player writes is kept. A pause that the player writes as silence (a sound file
// of silence, DirectSound's primary buffer mixing silence between sounds) is in the capture;
// time in which nothing plays (between two MCI files) is not.
//
// DirectSound, as measured with the fuel computer's sounds: from the first sound on (when the
// module creates its device) the primary buffer streams without a break, its silence all
// zeros, and the null device lets it run about 3.5 times as fast as it would play (some 77000
// samples a wall-clock second): a position in the capture tells no wall-clock time, and a
// sound starts about 1800 samples past where the capture ended when it was asked for. The sounds
// keep their level (a captured sound over its resource: 0.98 to 1.04, the equal channels of a
// stereo sound averaged) but are resampled 0.23 % short (stretched by 0.9977, the pitch up as
// much), and each is heard from its 33rd frame on (its first 1.5 ms are not captured), with a
// few samples of what lies past its last frame at its end.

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
