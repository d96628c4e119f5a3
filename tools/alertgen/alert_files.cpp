/*
 * Builds the gauge's three sounds in memory and writes them out as files. Each sound's samples
 * come from its synthesiser function, and WaveFileBytes wraps them with a format and a title into
 * a complete WAVE image. WriteAlertFiles asks AlertFiles for these images and only names and
 * stores them, so what is in a file is decided in AlertFiles alone.
 */
#include "tools/alertgen/alert_files.h"

#include <fstream>
#include <stdexcept>

#include "tools/alertgen/alert_synth.h"
#include "tools/alertgen/riff_wave.h"

namespace merrow::alertgen {

std::vector<AlertFile> AlertFiles() {
  constexpr formats::PcmFormat kStereo8{
      .channels = 2, .sampleRateHz = kSampleRateHz, .bitsPerSample = 8};
  constexpr formats::PcmFormat kMono16{
      .channels = 1, .sampleRateHz = kSampleRateHz, .bitsPerSample = 16};
  std::vector<AlertFile> files;
  files.push_back({3000, WaveFileBytes({.format = kStereo8,
                                        .formatChunkBytes = 18,
                                        .title = "Low fuel alarm",
                                        .samples = AlarmSamples()})});
  files.push_back({3001, WaveFileBytes({.format = kStereo8,
                                        .formatChunkBytes = 18,
                                        .title = "Button click",
                                        .samples = ClickSamples()})});
  files.push_back({3002, WaveFileBytes({.format = kMono16,
                                        .formatChunkBytes = 16,
                                        .title = "Transfer stopped",
                                        .samples = ChimeSamples()})});
  return files;
}

void WriteAlertFiles(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (const AlertFile& alert : AlertFiles()) {
    const std::filesystem::path path = folder / (std::to_string(alert.resourceId) + ".wav");
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(alert.bytes.data(), static_cast<std::streamsize>(alert.bytes.size()));
    // Closed before the check, because buffered bytes may reach the disk only now and a full disk
    // would show no earlier. A failed open also ends here: the stream stays failed, and the write
    // does nothing.
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path.string());
  }
}

}  // namespace merrow::alertgen
