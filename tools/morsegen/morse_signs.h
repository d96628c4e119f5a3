#pragma once
// The Morse signs the companion program sounds, one sound file each.

#include <span>
#include <string_view>

namespace merrow::morsegen {

struct MorseSign {
  // The file's name without ".wav", in UTF-8.
  std::string_view fileStem;
  // Dots and dashes; empty for the word space, which is silence alone.
  std::string_view elements;
};

std::span<const MorseSign> MorseSigns();

}  // namespace merrow::morsegen
