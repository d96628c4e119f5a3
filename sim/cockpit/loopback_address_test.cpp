/*
 * Checks ParseLoopbackAddress against a table of accepted and refused texts. Each row runs as a
 * test of its own: one with a host expects exactly that host and port back, one without expects
 * std::invalid_argument.
 */
#include "sim/cockpit/loopback_address.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/named_case.h"

namespace merrow::sim::cockpit {
namespace {

using test_support::PrintTo;

struct AddressCase {
  const char* name;
  const char* text;
  const char* host;  // null: refused
  std::uint16_t port;
};

class LoopbackAddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(LoopbackAddressTest, TakesLoopbackHostsOnly) {
  const AddressCase& c = GetParam();
  if (c.host == nullptr) {
    // The port of a refused row is not looked at, so those rows just carry 0.
    EXPECT_THROW(ParseLoopbackAddress(c.text), std::invalid_argument);
    return;
  }
  const LoopbackAddress address = ParseLoopbackAddress(c.text);
  EXPECT_EQ(address.host, c.host);
  EXPECT_EQ(address.port, c.port);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoopbackAddressTest,
    testing::Values(AddressCase{"loopback", "127.0.0.1:8080", "127.0.0.1", 8080},
                    AddressCase{"any port", "127.0.0.1:0", "127.0.0.1", 0},
                    AddressCase{"other loopback", "127.1.2.3:65535", "127.1.2.3", 65535},
                    AddressCase{"ipv6 loopback", "[::1]:9000", "::1", 9000},
                    AddressCase{"every address", "0.0.0.0:8080", nullptr, 0},
                    AddressCase{"lan address", "192.168.1.5:8080", nullptr, 0},
                    AddressCase{"name", "localhost:8080", nullptr, 0},
                    AddressCase{"ipv6 any", "[::]:8080", nullptr, 0},
                    AddressCase{"no port", "127.0.0.1", nullptr, 0},
                    AddressCase{"port too large", "127.0.0.1:65536", nullptr, 0},
                    AddressCase{"octet too large", "127.0.0.256:80", nullptr, 0},
                    AddressCase{"too few octets", "127.0.1:80", nullptr, 0},
                    AddressCase{"signed port", "127.0.0.1:-1", nullptr, 0},
                    AddressCase{"octal-looking octet", "127.010.0.1:0", nullptr, 0},
                    AddressCase{"zero-padded octet", "127.0.0.01:80", nullptr, 0},
                    AddressCase{"zero-padded port", "127.0.0.1:080", nullptr, 0},
                    AddressCase{"zero octets", "127.0.0.0:80", "127.0.0.0", 80}),
    test_support::CaseName());

}  // namespace
}  // namespace merrow::sim::cockpit
