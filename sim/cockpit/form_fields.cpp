/*
 * Splits a query string or form body into named fields. The text is cut at '&' and at the first
 * '=' while still encoded, and only then are the parts decoded, so an encoded separator stays part
 * of its name or value.
 */
#include "sim/cockpit/form_fields.h"

#include <string>

namespace merrow::sim::cockpit {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Works byte by byte: %C3 becomes 12 * 16 + 3 = 195, with no check that the bytes form valid text.
std::string Decoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      decoded += ' ';
    } else if (text[i] != '%') {
      decoded += text[i];
    } else {
      // high is -1 when fewer than two characters follow the '%', and low is then not read, so
      // neither index passes the end.
      const int high = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
      const int low = high < 0 ? -1 : HexDigit(text[i + 2]);
      if (low < 0) throw RequestError("a malformed %-escape in the fields");
      decoded += static_cast<char>(high * 16 + low);
      i += 2;
    }
  }
  return decoded;
}

}  // namespace

RequestFields ParseFormFields(std::string_view text) {
  RequestFields fields;
  while (!text.empty()) {
    // min turns npos into the text's length, so the last pair needs no '&' after it.
    const std::size_t end = std::min(text.find('&'), text.size());
    const std::string_view pair = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (pair.empty()) continue;
    // Without a '=' the whole pair is the name and the value is empty.
    const std::size_t equals = std::min(pair.find('='), pair.size());
    std::string name = Decoded(pair.substr(0, equals));
    std::string value = Decoded(pair.substr(std::min(equals + 1, pair.size())));
    // Names are compared decoded, so "a=1&%61=2" counts as given twice.
    if (!fields.emplace(name, std::move(value)).second) {
      throw RequestError("the field \"" + name + "\" is given twice");
    }
  }
  return fields;
}

}  // namespace merrow::sim::cockpit
