#pragma once
// The Morse sound files beside the program: which file sounds a character of a report.

#include <string>
#include <string_view>

namespace merrow::companion {

// The file name (without folder) that sounds the character, given as a text of one character,
// or as the empty text for a position past the end. A sign file has a name of its own; a
// character that may stand in a file name sounds the file named after it ("A" "A.wav", "7"
// "7.wav"); a character that may not (a control character, "\", "*", "<", ">", "|", and the
// bytes Windows-1252 leaves undefined) has no Morse sign and sounds the pause of a word space.
// So every name is a plain name inside the program's folder.
std::string SignFileName(std::string_view character);

// The one sign of the two characters "CH".
inline constexpr const char* kChSignFileName = "CH.wav";

}  // namespace merrow::companion
