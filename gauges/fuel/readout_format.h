#pragma once
// The readout's formatted print: the directives of the Windows formatted print that the
// readout pages use, written once for both builds, into a caller's buffer, allocating nothing.

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace merrow::tankwise {

// Writes format with its arguments into out, followed by a 0 byte, and returns the number of
// characters written. Directives: "%%" and "%d" with an optional "0" flag (zero padding) and a
// width; numbers are right-aligned in the width, a minus sign counted in it and placed before
// any zeros. Any other "%" sequence is copied as it stands; a "%d" without an argument left
// prints nothing. The text is cut after maxChars characters, and always fits outBytes (which
// must be at least 1) with its 0 byte.
std::size_t FormatReadout(char* out, std::size_t outBytes, std::size_t maxChars, const char* format,
                          std::initializer_list<std::int64_t> args);

}  // namespace merrow::tankwise
