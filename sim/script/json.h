#pragma once
// A one-line JSON object writer for fsim's answers. Texts are Windows-1252 bytes and are
// written as the Unicode characters those bytes stand for.

#include <cstdint>
#include <string>
#include <string_view>

namespace merrow::sim {

class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(std::string_view key);
  JsonWriter& String(std::string_view cp1252Text);
  JsonWriter& Int(std::int64_t value);
  JsonWriter& Double(double value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();
  const std::string& text() const { return out_; }

 private:
  void Separate();
  std::string out_;
  bool needComma_ = false;
};

// "0x0BDC": upper-case hexadecimal with at least four digits, as offsets are shown.
std::string HexOffset(std::uint32_t offset);

}  // namespace merrow::sim
