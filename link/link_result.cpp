/*
 * Turns a result code into its text by using the code's number as an index into a fixed table, so
 * the order of the texts must follow the enumerators.
 */
#include "link/link_result.h"

#include <array>

namespace merrow::link {

const char* LinkErrorText(LinkResult code) {
  static constexpr std::array<const char*, 16> kTexts = {
      "",
      "Attempt to Open when already Open",
      "Cannot link to FSUIPC or WideClient",
      "Failed to Register common message with Windows",
      "Failed to create Atom for mapping filename",
      "Failed to create a file mapping object",
      "Failed to open a view to the file map",
      "Incorrect version of FSUIPC, or not FSUIPC",
      "Sim is not version requested",
      "Call cannot execute, link not Open",
      "Call cannot execute: no requests accumulated",
      "IPC timed out all retries",
      "IPC sendmessage failed all retries",
      "IPC request contains bad data",
      "Maybe running on WideClient, but FS not running on Server, or wrong FSUIPC",
      "Read or Write request cannot be added, memory for Process is full",
  };
  // Ties the table to the last enumerator: kNoRoom is 15, so there must be 16 texts.
  static_assert(kTexts.size() == static_cast<std::size_t>(LinkResult::kNoRoom) + 1);
  // Kept signed so that a negative code is caught before it becomes an index; -1 and 16 both give
  // "Unknown error".
  const auto index = static_cast<std::int32_t>(code);
  return index >= 0 && static_cast<std::size_t>(index) < kTexts.size()
             ? kTexts[static_cast<std::size_t>(index)]
             : "Unknown error";
}

}  // namespace merrow::link
