/*
 * Builds JSON by appending to one string, with a single flag in place of a stack of open objects
 * and arrays. A value first has Separate write the comma its predecessor calls for, then raises
 * the flag; an opening bracket or a key lowers it, and a closing bracket raises it for whatever
 * encloses it. Nesting is not tracked, so callers must pair the Begin and End calls.
 */
#include "sim/script/json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/cp1252_utf8.h"

namespace merrow::sim {

JsonWriter& JsonWriter::BeginObject() {
  Separate();
  out_ += '{';
  needComma_ = false;
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  out_ += '}';
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  Separate();
  out_ += '[';
  needComma_ = false;
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  out_ += ']';
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  String(key);
  out_ += ": ";
  // The value belongs to this key, so the comma that String has just called for is taken back.
  needComma_ = false;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view cp1252Text) {
  Separate();
  out_ += '"';
  // The bytes of a multi-byte UTF-8 character are 0x80 or above, so none is mistaken for a quote
  // or a control character.
  for (char c : platform::Cp1252ToUtf8(cp1252Text)) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out_ += '\\';
      out_ += c;
    } else if (c == '\n') {
      out_ += "\\n";
    } else if (c == '\r') {
      out_ += "\\r";
    } else if (c == '\t') {
      out_ += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(byte));
      out_ += escaped;
    } else {
      out_ += c;
    }
  }
  out_ += '"';
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::Int(std::int64_t value) {
  Separate();
  out_ += std::to_string(value);
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::Double(double value) {
  // Leaves before Separate, since Null calls it too and a second call would write a second comma.
  if (!std::isfinite(value)) return Null();  // JSON has no NaN or infinity
  Separate();
  char text[32];
  // to_chars writes no terminating zero, hence the append up to result.ptr.
  const auto result = std::to_chars(text, text + sizeof text, value);
  out_.append(text, result.ptr);
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  Separate();
  out_ += value ? "true" : "false";
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::Null() {
  Separate();
  out_ += "null";
  needComma_ = true;
  return *this;
}

void JsonWriter::Separate() {
  if (needComma_) out_ += ", ";
}

std::string HexOffset(std::uint32_t offset) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(offset));
  return text;
}

}  // namespace merrow::sim
