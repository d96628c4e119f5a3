// The companion's settings reader over one settings file of arbitrary bytes.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "companion/mod_ini.h"
#include "platform/fake/fake_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace merrow;
  platform::FakeFiles files;
  const std::string path = files.programFolder + "\\" + companion::modINI::kFileName;
  files.SetFile(path, std::string(reinterpret_cast<const char*>(data), size));
  companion::modINI settings(files, path);
  try {
    settings.ReadSettings();
  } catch (const std::runtime_error&) {
    // A file the program cannot use is named by the error, which the program's error rule
    // shows before it ends.
  }
  return 0;
}
