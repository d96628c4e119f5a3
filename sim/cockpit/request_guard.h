#pragma once
// Which requests the cockpit server answers at all. Loopback is reachable from every web page
// the pilot opens and every local process, so a request must name the server's own address
// as its Host (a rebound name does not), must not come from another origin where the browser
// says, and must carry the run's secret: in the address for the page itself (what the pilot
// opens), in a header for everything else (which no plain form or no-cors request can set).
// The page's script and style files hold nothing of the run and need no secret.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace merrow::sim::cockpit {

inline constexpr const char* kSecretHeader = "X-Cockpit-Key";
inline constexpr const char* kSecretField = "key";

// What the guard looks at, as the request gave it; a missing header is nullopt.
struct GuardedRequest {
  std::string_view path;
  std::optional<std::string_view> host;
  std::optional<std::string_view> origin;
  std::optional<std::string_view> secretHeader;
  std::optional<std::string_view> secretInAddress;  // the page's ?key=
};

class RequestGuard {
 public:
  // host: the numeric address bound ("127.0.0.1", "::1"); secret: the run's, never shown. The
  // Host it answers is "127.0.0.1:8080" or "[::1]:8080", and on port 80 also the address alone,
  // as browsers send it there (likewise the Origin).
  RequestGuard(const std::string& host, std::uint16_t port, std::string secret);

  // Why the request is refused, or nullopt when it may be answered.
  std::optional<std::string> Refusal(const GuardedRequest& request) const;
  // Whether the request carries the run's secret where the path wants it.
  bool CarriesSecret(const GuardedRequest& request) const;

  // The address the pilot opens: http://AUTHORITY/?key=SECRET
  std::string PageAddress() const;

 private:
  bool IsOwnAuthority(std::optional<std::string_view> authority) const;
  // Whether the path is the page itself, which carries the secret in its address.
  static bool IsPage(std::string_view path);

  std::string authority_;      // with the port
  std::string bareAuthority_;  // without it, on port 80 only; else empty
  std::string secret_;
};

// Equal without telling by its time how much of it matched.
bool EqualInConstantTime(std::string_view given, std::string_view expected);

// 128 bits from the random source, as 32 hexadecimal digits.
template <typename RandomSource>
std::string NewSecret(RandomSource& random) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string secret;
  while (secret.size() < 32) {
    auto bits = static_cast<unsigned long long>(random());
    for (int i = 0; i < 8 && secret.size() < 32; ++i, bits >>= 4) secret += kDigits[bits & 15];
  }
  return secret;
}

}  // namespace merrow::sim::cockpit
