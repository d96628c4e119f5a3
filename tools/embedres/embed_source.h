#pragma once
// Turns a module's resource list into the C++ source of its embedded resource table
// (platform/embedded_resources.h), the native stand-in for compiled PE resources.

#include <cstdint>
#include <string>
#include <vector>

namespace merrow::tools {

struct ResourceInput {
  std::string type;  // BITMAP, RCDATA or the name of a custom type such as WAVE
  std::uint16_t id = 0;
  std::vector<std::uint8_t> fileBytes;
  std::string fileName;  // for messages
};

// The source text, or false with error set: an unknown or malformed bitmap, two resources
// of the same type and id.
bool MakeEmbedSource(const std::vector<ResourceInput>& inputs, std::string& source,
                     std::string& error);

// A resource id as the resource compiler takes it: 1 to 65535, decimal.
bool ParseResourceId(const std::string& text, std::uint16_t& id);

}  // namespace merrow::tools
