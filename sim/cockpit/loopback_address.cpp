/*
 * Turns "HOST:PORT" text into a host and port, refusing whatever is not a literal loopback
 * address. ParseLoopbackAddress splits the text, checks the port, then the host; both number
 * checks go through PlainDecimal, whose length limit keeps std::stoi from overflowing.
 */
#include "sim/cockpit/loopback_address.h"

#include <stdexcept>
#include <vector>

namespace merrow::sim::cockpit {
namespace {

// A number written as fsim prints it back: digits only, no leading zero. A leading zero
// would also read as octal to some resolvers, so "010" means 8 to one and 10 to another.
bool PlainDecimal(const std::string& text, std::size_t most) {
  if (text.empty() || text.size() > most) return false;
  if (text.size() > 1 && text.front() == '0') return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool IsLoopbackIpv4(const std::string& host) {
  // Starts with one empty part, so "127.0.1" gives three parts and fails the count, while
  // "127..0.1" gives four with an empty one that PlainDecimal refuses.
  std::vector<std::string> parts(1);
  for (const char c : host) {
    if (c == '.') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  if (parts.size() != 4) return false;
  for (const std::string& part : parts) {
    if (!PlainDecimal(part, 3) || std::stoi(part) > 255) return false;
  }
  return parts[0] == "127";
}

}  // namespace

LoopbackAddress ParseLoopbackAddress(const std::string& text) {
  // The last colon, because an IPv6 host has colons of its own: "[::1]:9000" splits into "[::1]"
  // and "9000".
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos) {
    throw std::invalid_argument("\"" + text + "\" is not HOST:PORT");
  }
  std::string host = text.substr(0, colon);
  const std::string port = text.substr(colon + 1);
  if (!PlainDecimal(port, 5) || std::stoi(port) > 65535) {
    throw std::invalid_argument("\"" + port +
                                "\" is not a port (0 to 65535, without leading zeros)");
  }
  if (host == "[::1]") {
    // The brackets only set the host apart from the port; a numeric address lookup takes it
    // without them.
    host = "::1";
  } else if (!IsLoopbackIpv4(host)) {
    throw std::invalid_argument("\"" + host +
                                "\" is not a loopback address in dotted decimal without leading "
                                "zeros; the page is served on 127.0.0.1 (or another 127.x.y.z, "
                                "or [::1]) only");
  }
  return {host, static_cast<std::uint16_t>(std::stoi(port))};
}

}  // namespace merrow::sim::cockpit
