#include "tests/harness/wine_sound_capture.h"

#include "formats/little_endian.h"

namespace merrow::e2e {

WineSoundCapture::WineSoundCapture() {
  // The file plugin writes through a pipe that appends, so every stream a process opens
  // lands in the one file instead of replacing the one before it.
  WriteFile(home_.File(".asoundrc"),
            "pcm.!default {\n"
            "  type plug\n"
            "  slave { pcm \"merrow_capture\" format S16_LE rate " +
                std::to_string(kSampleRateHz) +
                " channels 1 }\n"
                "}\n"
                "pcm.merrow_capture {\n"
                "  type file\n"
                "  slave.pcm \"null\"\n"
                "  file \"|cat >> '" +
                File() +
                "'\"\n"
                "  format \"raw\"\n"
                "}\n"
                "ctl.!default { type hw card 0 }\n");
}

std::vector<std::int16_t> WineSoundCapture::Samples() const {
  const std::string bytes = ReadFile(File());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = formats::LoadS16(data + 2 * i);
  return samples;
}

}  // namespace merrow::e2e
