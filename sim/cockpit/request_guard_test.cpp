/*
 * Checks which requests the guard answers, first with a table of single requests against a server
 * on port 8080, then with separate tests for the page address, port 80, CarriesSecret and
 * NewSecret. Most refused rows differ from an answerable request in one respect, so a failure
 * points at the rule that broke. Nothing is served here: each request is built by hand and passed
 * straight to the guard.
 */
#include "sim/cockpit/request_guard.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/named_case.h"

namespace merrow::sim::cockpit {
namespace {

using test_support::PrintTo;

constexpr const char* kSecret = "0123456789abcdef0123456789abcdef";
constexpr const char* kHost = "127.0.0.1:8080";
constexpr const char* kOrigin = "http://127.0.0.1:8080";

// One row of the table. The request is filled by position: path, host, origin, secret in the
// header, secret in the address. The last two are both strings, so swapping them compiles and
// changes what the row tests.
struct GuardCase {
  const char* name;
  GuardedRequest request;
  bool answered;
};

class RequestGuardTest : public testing::TestWithParam<GuardCase> {};

TEST_P(RequestGuardTest, AnswersOnlyThePagesOwnRequests) {
  // The host and port must agree with kHost and kOrigin, or every row that expects an answer
  // fails.
  const RequestGuard guard("127.0.0.1", 8080, kSecret);
  const GuardCase& c = GetParam();
  // Only whether there is a refusal is compared, not its text, so the messages can be reworded
  // freely.
  EXPECT_EQ(!guard.Refusal(c.request).has_value(), c.answered);
}

// "/" and "/index.html" both stand for the page, which takes its key from the address only; the
// other paths take it from the header only. The script passes without a key but still fails
// without a Host. The wrong keys cover a changed last digit, a 16-digit prefix, one digit too many
// and an empty value, which is present and so differs from a missing header.
INSTANTIATE_TEST_SUITE_P(
    Requests, RequestGuardTest,
    testing::Values(
        GuardCase{
            "ReadWithTheKey", {"/api/panel", kHost, std::nullopt, kSecret, std::nullopt}, true},
        GuardCase{"ChangeFromThePage", {"/api/fail", kHost, kOrigin, kSecret, std::nullopt}, true},
        GuardCase{
            "PageWithTheKeyInItsAddress", {"/", kHost, std::nullopt, std::nullopt, kSecret}, true},
        GuardCase{"PagesScriptWithoutKey",
                  {"/cockpit.js", kHost, std::nullopt, std::nullopt, std::nullopt},
                  true},
        GuardCase{"PageWithoutKey",
                  {"/index.html", kHost, std::nullopt, std::nullopt, std::nullopt},
                  false},
        GuardCase{"PageWithTheKeyInAHeaderOnly",
                  {"/", kHost, std::nullopt, kSecret, std::nullopt},
                  false},
        GuardCase{"ReadWithTheKeyInTheAddressOnly",
                  {"/api/panel", kHost, std::nullopt, std::nullopt, kSecret},
                  false},
        GuardCase{"ReboundHost",
                  {"/api/panel", "evil.example:8080", std::nullopt, kSecret, std::nullopt},
                  false},
        GuardCase{"OtherPort",
                  {"/api/panel", "127.0.0.1:8081", std::nullopt, kSecret, std::nullopt},
                  false},
        GuardCase{
            "NoHost", {"/cockpit.js", std::nullopt, std::nullopt, kSecret, std::nullopt}, false},
        GuardCase{"OtherOrigin",
                  {"/api/fail", kHost, "http://127.0.0.1:9000", kSecret, std::nullopt},
                  false},
        GuardCase{"FilePage", {"/api/fail", kHost, "null", kSecret, std::nullopt}, false},
        GuardCase{"NoKey", {"/events", kHost, kOrigin, std::nullopt, std::nullopt}, false},
        GuardCase{"WrongKey",
                  {"/sound", kHost, std::nullopt, "0123456789abcdef0123456789abcdee", std::nullopt},
                  false},
        GuardCase{"KeyPrefix",
                  {"/frame.png", kHost, std::nullopt, "0123456789abcdef", std::nullopt},
                  false},
        GuardCase{
            "KeyLonger",
            {"/api/var", kHost, std::nullopt, "0123456789abcdef0123456789abcdef0", std::nullopt},
            false},
        GuardCase{"EmptyKey", {"/api/var", kHost, std::nullopt, "", std::nullopt}, false},
        GuardCase{"HostWithoutPort",
                  {"/api/panel", "127.0.0.1", std::nullopt, kSecret, std::nullopt},
                  false},
        GuardCase{"OriginWithoutPort",
                  {"/api/fail", kHost, "http://127.0.0.1", kSecret, std::nullopt},
                  false},
        GuardCase{"UnknownPathWithoutKey",
                  {"/api/nothing", kHost, std::nullopt, std::nullopt, std::nullopt},
                  false}),
    test_support::CaseName());

// The port is written out even when it is 80, and the IPv6 address gets its brackets.
TEST(RequestGuardTest, ThePageAddressCarriesTheKey) {
  EXPECT_EQ(RequestGuard("::1", 80, kSecret).PageAddress(),
            std::string("http://[::1]:80/?key=") + kSecret);
}

// Browsers leave the default port out of Host and Origin.
TEST(RequestGuardTest, OnPort80TheAddressAloneIsTheHostToo) {
  // An address as the constructor takes it, and the two authorities that must then be accepted.
  // For "::1" these are "[::1]:80" and "[::1]".
  struct Bound {
    const char* host;
    const char* withPort;
    const char* alone;
  };
  for (const Bound& bound :
       {Bound{"127.0.0.1", "127.0.0.1:80", "127.0.0.1"}, Bound{"::1", "[::1]:80", "[::1]"}}) {
    const RequestGuard guard(bound.host, 80, kSecret);
    const std::string origin = std::string("http://") + bound.alone;
    // Host and Origin are checked apart from each other, so a Host with the port goes together
    // with an Origin without it.
    for (const char* host : {bound.withPort, bound.alone}) {
      EXPECT_FALSE(guard.Refusal({"/api/fail", host, origin, kSecret, std::nullopt})) << host;
      EXPECT_FALSE(guard.Refusal({"/", host, std::nullopt, std::nullopt, kSecret})) << host;
    }
    // Port 80 admits the bare address, not other ports. The temporary strings live until the end
    // of the full expression, so the request's views stay valid during the call.
    EXPECT_TRUE(guard.Refusal(
        {"/api/fail", bound.alone, std::string(origin) + ":8080", kSecret, std::nullopt}));
    EXPECT_TRUE(guard.Refusal(
        {"/api/panel", std::string(bound.alone) + ":81", std::nullopt, kSecret, std::nullopt}));
  }
}

TEST(RequestGuardTest, TellsWhetherTheRequestCarriesTheKey) {
  const RequestGuard guard("127.0.0.1", 8080, kSecret);
  EXPECT_TRUE(guard.CarriesSecret({"/api/panel", kHost, std::nullopt, kSecret, std::nullopt}));
  EXPECT_TRUE(guard.CarriesSecret({"/", kHost, std::nullopt, std::nullopt, kSecret}));
  // Refusal would answer this path without any key, yet CarriesSecret says no: the script is not
  // the page, so a key in its address does not count.
  EXPECT_FALSE(guard.CarriesSecret({"/cockpit.js", kHost, std::nullopt, std::nullopt, kSecret}));
  EXPECT_FALSE(guard.CarriesSecret({"/api/panel", kHost, std::nullopt, "0", std::nullopt}));
}

TEST(RequestGuardTest, SecretsAre128BitsOfTheirSource) {
  // Fixed seeds make the run repeatable. Each number of std::mt19937 has 32 bits and yields eight
  // digits, so a secret takes four calls.
  std::mt19937 first(1);
  std::mt19937 second(2);
  const std::string secret = NewSecret(first);
  EXPECT_EQ(secret.size(), 32u);
  EXPECT_EQ(secret.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(secret, NewSecret(second));
  // The first generator has moved on by four numbers, so a second secret from it differs too.
  EXPECT_NE(secret, NewSecret(first));
}

}  // namespace
}  // namespace merrow::sim::cockpit
