#pragma once
// Writes the Morse sound files, one "<sign>.wav" per sign, into a folder.

#include <filesystem>

namespace merrow::morsegen {

// Creates the folder when it is missing; throws std::runtime_error when a file cannot be
// written.
void WriteMorseFiles(const std::filesystem::path& folder);

}  // namespace merrow::morsegen
