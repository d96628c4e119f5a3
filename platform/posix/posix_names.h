#pragma once
// How the stand-in names what the window system names: registered message ids, the socket of
// a window class and the shared memory of a mapping.

#include <cstdint>
#include <string>
#include <string_view>

namespace merrow::platform::posix {

inline constexpr std::uint32_t kFirstRegisteredMessage = 0xC000;
inline constexpr std::uint32_t kRegisteredMessageCount = 0x4000;

// 0xC000 + FNV-1a of the upper-cased name modulo 0x4000; 0 for an empty name.
std::uint32_t MessageIdForName(std::string_view name);

// A class or mapping name can stand in a file or shared memory name: not empty, no '/' and
// no NUL byte, at most 250 bytes.
bool IsUsableName(std::string_view name);

// <folder>/<CLASS upper-cased>.sock
std::string SocketPathForClass(const std::string& folder, std::string_view className);

// "/" + the mapping name.
std::string ShmNameForMapping(std::string_view mappingName);

}  // namespace merrow::platform::posix
