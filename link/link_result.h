#pragma once
// The companion client's result codes. The numbers are the link's published contract: a
// caller logs LinkErrorText of the code, and users look the number up.

#include <cstdint>

namespace merrow::link {

enum class LinkResult : std::int32_t {
  kOk = 0,
  kAlreadyOpen = 1,
  kNoServer = 2,
  kRegisterMessageFailed = 3,
  kAtomFailed = 4,
  kMappingFailed = 5,
  kViewFailed = 6,
  kWrongServer = 7,
  kWrongSimulatorVersion = 8,
  kNotOpen = 9,
  kNothingQueued = 10,
  kTimedOut = 11,
  kSendFailed = 12,
  kBadData = 13,
  kNoSimulatorOnServer = 14,
  kNoRoom = 15,
};

// The text of a code; "Unknown error" for a number outside the table.
const char* LinkErrorText(LinkResult code);

}  // namespace merrow::link
