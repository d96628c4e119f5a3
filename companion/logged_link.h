#pragma once
// The link as the form's routines use it: a failed request is logged with the link's text
// for its code, and the caller carries on with its buffer as it was.

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "link/mod_fsuipc.h"

namespace merrow::companion {

class LoggedLink {
 public:
  using LogRoutine = std::function<void(std::string_view)>;

  LoggedLink(link::modFSUIPC& link, LogRoutine log) : link_(link), log_(std::move(log)) {}

  // True when the link is open.
  bool Open() {
    link::LinkResult code = link::LinkResult::kOk;
    const bool done = link_.LinkOpen(code);
    return Logged(done, code);
  }
  // True when the bytes were read into the destination.
  bool Read(std::uint32_t offset, std::uint32_t sizeBytes, void* destination) {
    link::LinkResult code = link::LinkResult::kOk;
    return Read(offset, sizeBytes, destination, code);
  }
  // The same, leaving the link's code of the read in code.
  bool Read(std::uint32_t offset, std::uint32_t sizeBytes, void* destination,
            link::LinkResult& code) {
    const bool done = link_.LinkRead(offset, sizeBytes, destination, code);
    return Logged(done, code);
  }
  // Closes the link and clears its open latch: the next Open starts the handshake anew.
  void Reset() { link_.LinkReset(); }
  // True when the server took the bytes.
  bool Write(std::uint32_t offset, std::uint32_t sizeBytes, const void* source) {
    link::LinkResult code = link::LinkResult::kOk;
    const bool done = link_.LinkWrite(offset, sizeBytes, source, code);
    return Logged(done, code);
  }
  // A write whose failure is of no interest: nothing is logged.
  void WriteUnlogged(std::uint32_t offset, std::uint32_t sizeBytes, const void* source) {
    link::LinkResult code = link::LinkResult::kOk;
    link_.LinkWrite(offset, sizeBytes, source, code);
  }

 private:
  bool Logged(bool done, link::LinkResult code) {
    if (!done) log_(link::modFSUIPC::LinkErrorText(code));
    return done;
  }

  link::modFSUIPC& link_;
  LogRoutine log_;
};

}  // namespace merrow::companion
