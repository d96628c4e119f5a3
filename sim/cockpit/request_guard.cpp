/*
 * Decides from a request's path, Host, Origin and key whether it may be answered, testing them in
 * that order and returning the first reason against it. Host and Origin are tested even for files
 * that need no key.
 */
#include "sim/cockpit/request_guard.h"

#include "sim/cockpit/page_files.h"

namespace merrow::sim::cockpit {

// origin_ is built from the member, as the parameter has already been moved from; authority_ must
// therefore stay declared before origin_.
RequestGuard::RequestGuard(std::string authority, std::string secret)
    : authority_(std::move(authority)),
      origin_("http://" + authority_),
      secret_(std::move(secret)) {}

std::optional<std::string> RequestGuard::Refusal(const GuardedRequest& request) const {
  if (request.host != std::string_view(authority_)) {
    return "this server answers only as " + authority_;
  }
  if (request.origin && *request.origin != origin_)
    return "requests from other origins are refused";
  // "/" resolves to /index.html, so both spellings need the key in the address.
  const PageFile* file = FindPageFile(request.path);
  const bool page = file != nullptr && file->path == "/index.html";
  if (file != nullptr && !page) return std::nullopt;
  const std::optional<std::string_view>& given =
      page ? request.secretInAddress : request.secretHeader;
  if (!given || !EqualInConstantTime(*given, secret_)) {
    return page ? "open the page at the address fsim printed" : "the request lacks the page's key";
  }
  return std::nullopt;
}

std::string RequestGuard::PageAddress() const {
  return origin_ + "/?" + kSecretField + "=" + secret_;
}

bool EqualInConstantTime(std::string_view given, std::string_view expected) {
  // A differing length counts from the start: a longer key with the right beginning would leave no
  // differing byte in the loop.
  unsigned difference = given.size() == expected.size() ? 0 : 1;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const char byte = i < given.size() ? given[i] : 0;
    difference |= static_cast<unsigned char>(byte ^ expected[i]);
  }
  return difference == 0;
}

}  // namespace merrow::sim::cockpit
