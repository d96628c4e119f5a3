#pragma once
// Table-driven tests whose cases carry a `name`: gtest prints a case as its name, and
// CaseName() names each instantiated test after it. A test file brings the printer in with
// `using merrow::test_support::PrintTo;` inside the namespace of its case types.

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>
#include <string_view>

namespace merrow::test_support {

template <typename Case>
concept NamedCase = requires(const Case& c) {
  { c.name } -> std::convertible_to<std::string_view>;
};

template <NamedCase Case>
void PrintTo(const Case& c, std::ostream* out) {
  *out << std::string_view(c.name);
}

// A test name may hold only letters, digits and underscores.
inline std::string TestNameOf(std::string_view name) {
  std::string out;
  for (const char c : name) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    out += keep ? c : '_';
  }
  return out.empty() ? "_" : out;
}

struct CaseName {
  template <NamedCase Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return TestNameOf(info.param.name);
  }
};

}  // namespace merrow::test_support
