#pragma once

#include <cstdint>
#include <string>

namespace merrow::link {

// "<prefix>:<process id>:<connection>", both numbers in upper-case hexadecimal without
// leading zeros: the shared memory's name, which is also the atom's text.
std::string MappingName(const char* prefix, std::uint32_t processId, std::uint32_t connection);

}  // namespace merrow::link
