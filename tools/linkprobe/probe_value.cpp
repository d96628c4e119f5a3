#include "tools/linkprobe/probe_value.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/little_endian.h"

namespace merrow::linkprobe {

namespace {

std::optional<long long> ParseInteger(const std::string& text) {
  if (text.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const long long value = hex ? static_cast<long long>(std::strtoull(text.c_str() + 2, &end, 16))
                              : std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || end == nullptr || *end != '\0' || (hex && text.size() == 2)) {
    return std::nullopt;
  }
  if (hex && text.size() > 2 + 16) return std::nullopt;
  return value;
}

std::uint32_t FixedSize(const std::string& name) {
  if (name == "u8") return 1;
  if (name == "u16" || name == "s16") return 2;
  if (name == "u32" || name == "s32") return 4;
  if (name == "f64") return 8;
  return 0;
}

}  // namespace

std::optional<std::uint32_t> ParseOffset(const std::string& text) {
  const std::optional<long long> value = ParseInteger(text);
  if (!value || *value < 0 || *value > 0xFFFFFFFFLL) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

std::optional<ValueType> ParseReadType(const std::string& name, const std::string& lengthText) {
  if (const std::uint32_t size = FixedSize(name); size != 0) return ValueType{name, size};
  if (name != "hex" && name != "str") return std::nullopt;
  const std::optional<long long> length = ParseInteger(lengthText);
  if (!length || *length < 0 || *length > 0x10000) return std::nullopt;
  return ValueType{name, static_cast<std::uint32_t>(*length)};
}

std::string FormatValue(const std::string& typeName, const std::vector<std::uint8_t>& bytes) {
  char text[64];
  const std::uint64_t raw =
      bytes.size() <= 8 ? platform::LoadLittleEndian(bytes.data(), bytes.size()) : 0;
  if (typeName == "u8" || typeName == "u16" || typeName == "u32") {
    std::snprintf(text, sizeof text, "0x%0*llX", static_cast<int>(bytes.size() * 2),
                  static_cast<unsigned long long>(raw));
    return text;
  }
  if (typeName == "s16") return std::to_string(static_cast<std::int16_t>(raw));
  if (typeName == "s32") return std::to_string(static_cast<std::int32_t>(raw));
  if (typeName == "f64") {
    double value = 0;
    std::memcpy(&value, bytes.data(), sizeof value);
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
  }
  if (typeName == "hex") {
    std::string digits;
    for (const std::uint8_t byte : bytes) {
      std::snprintf(text, sizeof text, "%02x", byte);
      digits += text;
    }
    return digits;
  }
  std::string result;
  for (const std::uint8_t byte : bytes) {
    if (byte == 0) break;
    result += static_cast<char>(byte);
  }
  return result;
}

std::optional<std::vector<std::uint8_t>> EncodeValue(const std::string& typeName,
                                                     const std::string& value) {
  if (typeName == "str") {
    std::vector<std::uint8_t> bytes(value.begin(), value.end());
    bytes.push_back(0);
    return bytes;
  }
  if (typeName == "hex") {
    if (value.empty() || value.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < value.size(); i += 2) {
      const std::optional<long long> byte = ParseInteger("0x" + value.substr(i, 2));
      if (!byte) return std::nullopt;
      bytes.push_back(static_cast<std::uint8_t>(*byte));
    }
    return bytes;
  }
  if (typeName == "f64") {
    char* end = nullptr;
    errno = 0;
    const double number = std::strtod(value.c_str(), &end);
    if (value.empty() || errno != 0 || *end != '\0') return std::nullopt;
    std::vector<std::uint8_t> bytes(sizeof number);
    std::memcpy(bytes.data(), &number, sizeof number);
    return bytes;
  }
  const std::uint32_t size = FixedSize(typeName);
  const std::optional<long long> number = ParseInteger(value);
  if (size == 0 || !number) return std::nullopt;
  const bool isSigned = typeName[0] == 's';
  const long long bits = 8LL * size;
  const long long low = isSigned ? -(1LL << (bits - 1)) : 0;
  const long long high = isSigned ? (1LL << (bits - 1)) - 1 : (1LL << bits) - 1;
  if (*number < low || *number > high) return std::nullopt;
  std::vector<std::uint8_t> bytes(size);
  platform::StoreLittleEndian(static_cast<std::uint64_t>(*number), bytes.data(), size);
  return bytes;
}

}  // namespace merrow::linkprobe
