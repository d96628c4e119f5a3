#pragma once
// The fuel gauge's WAVE resources, one "<id>.wav" per sound.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace merrow::alertgen {

struct AlertFile {
  std::uint16_t resourceId;
  std::string bytes;  // the complete WAVE file
};

// The three sounds: 3000 low-fuel alarm, 3001 click, 3002 transfer stopped.
std::vector<AlertFile> AlertFiles();

// Creates the folder when it is missing; throws std::runtime_error when a file cannot be
// written.
void WriteAlertFiles(const std::filesystem::path& folder);

}  // namespace merrow::alertgen
