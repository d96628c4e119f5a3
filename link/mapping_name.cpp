/*
 * Builds the shared name from a prefix and two numbers in hexadecimal.
 */
#include "link/mapping_name.h"

namespace merrow::link {

namespace {
std::string UpperHex(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  // Runs at least once, so 0 gives "0"; 420 yields 4, A, 1, each put in front, for "1A4".
  do {
    digits.insert(digits.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return digits;
}
}  // namespace

std::string MappingName(const char* prefix, std::uint32_t processId, std::uint32_t connection) {
  return std::string(prefix) + ":" + UpperHex(processId) + ":" + UpperHex(connection);
}

}  // namespace merrow::link
