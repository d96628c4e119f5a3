/*
 * Renders each sign from MorseSigns to WAV bytes and writes them to a file named after the sign,
 * replacing what was there. The first failure throws and leaves the files already written in
 * place.
 */
#include "tools/morsegen/morse_files.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "tools/morsegen/morse_signs.h"
#include "tools/morsegen/morse_wave.h"

namespace merrow::morsegen {

void WriteMorseFiles(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (const MorseSign& sign : MorseSigns()) {
    const std::u8string stem(sign.fileStem.begin(), sign.fileStem.end());
    const std::filesystem::path path = folder / (stem + u8".wav");
    const std::string bytes = WavFileBytes(SignSamples(sign.elements));
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing first writes out the buffer, so the check below also sees errors that only appear
    // then.
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path.string());
  }
}

}  // namespace merrow::morsegen
