/*
 * Encodes the whole picture before opening the file, so a picture that can't be encoded throws
 * PngError while an existing file is still untouched.
 */
#include <fstream>

#include "sim/render/png.h"

namespace merrow::sim::render {

void WritePngFile(const std::string& ansiPath, const Canvas& canvas) {
  const std::vector<std::uint8_t> bytes = EncodePng(canvas);
  std::ofstream out(ansiPath, std::ios::binary | std::ios::trunc);
  if (!out) throw PngError("cannot create " + ansiPath);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes buffered bytes, so the check below also catches late write errors.
  out.close();
  if (!out) throw PngError("cannot write " + ansiPath);
}

}  // namespace merrow::sim::render
