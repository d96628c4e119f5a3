/*
 * Decides from a request's Host, Origin, path and secret whether it may be answered, and words the
 * refusal otherwise. The constructor builds the accepted authorities once, and the checks compare
 * with them exactly. Refusal looks at Host and Origin first, so even the files that need no secret
 * are refused under a foreign name.
 */
#include "sim/cockpit/request_guard.h"

#include "sim/cockpit/page_files.h"

namespace merrow::sim::cockpit {

RequestGuard::RequestGuard(const std::string& host, std::uint16_t port, std::string secret)
    : secret_(std::move(secret)) {
  // A colon means an IPv6 address, bracketed to keep its colons apart from the port's: "::1" and
  // 8080 give "[::1]:8080".
  const std::string bare = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  authority_ = bare + ":" + std::to_string(port);
  if (port == 80) bareAuthority_ = bare;
}

bool RequestGuard::IsOwnAuthority(std::optional<std::string_view> authority) const {
  return authority &&
         (*authority == authority_ || (!bareAuthority_.empty() && *authority == bareAuthority_));
}

bool RequestGuard::IsPage(std::string_view path) {
  const PageFile* file = FindPageFile(path);
  return file != nullptr && file->path == "/index.html";
}

std::optional<std::string> RequestGuard::Refusal(const GuardedRequest& request) const {
  if (!IsOwnAuthority(request.host)) return "this server answers only as " + authority_;
  if (request.origin) {
    constexpr std::string_view kScheme = "http://";
    const std::string_view origin = *request.origin;
    // The order matters: an origin shorter than the scheme, such as "null", stops at the first
    // test, while the second substr would throw on it.
    if (origin.substr(0, kScheme.size()) != kScheme ||
        !IsOwnAuthority(origin.substr(kScheme.size()))) {
      return "requests from other origins are refused";
    }
  }
  const PageFile* file = FindPageFile(request.path);
  // A path that FindPageFile does not know goes on to the secret check, like the page itself.
  if (file != nullptr && !IsPage(request.path)) return std::nullopt;
  if (!CarriesSecret(request)) {
    return IsPage(request.path) ? "open the page at the address fsim printed"
                                : "the request lacks the page's key";
  }
  return std::nullopt;
}

bool RequestGuard::CarriesSecret(const GuardedRequest& request) const {
  const std::optional<std::string_view>& given =
      IsPage(request.path) ? request.secretInAddress : request.secretHeader;
  return given && EqualInConstantTime(*given, secret_);
}

std::string RequestGuard::PageAddress() const {
  return "http://" + authority_ + "/?" + kSecretField + "=" + secret_;
}

bool EqualInConstantTime(std::string_view given, std::string_view expected) {
  unsigned difference = given.size() == expected.size() ? 0 : 1;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Missing bytes count as 0; the length test above already marks a prefix or a longer value as
    // different.
    const char byte = i < given.size() ? given[i] : 0;
    difference |= static_cast<unsigned char>(byte ^ expected[i]);
  }
  return difference == 0;
}

}  // namespace merrow::sim::cockpit
