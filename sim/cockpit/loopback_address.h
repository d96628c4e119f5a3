#pragma once
// The address fsim's cockpit page listens on: "HOST:PORT" with a loopback host only, so the
// page is never reachable from another machine.

#include <cstdint>
#include <string>

namespace merrow::sim::cockpit {

struct LoopbackAddress {
  std::string host;        // as the server binds it: "127.x.y.z" or "::1"
  std::uint16_t port = 0;  // 0: the system picks one
};

// Takes "127.x.y.z:PORT" or "[::1]:PORT". Throws std::invalid_argument saying what is wrong,
// for a host that is not a loopback address too.
LoopbackAddress ParseLoopbackAddress(const std::string& text);

}  // namespace merrow::sim::cockpit
