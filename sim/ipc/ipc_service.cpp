/*
 * Connects the window classes a script asks for with the simulator's state. Serve registers the
 * link's message and hands the server a handler; each request then goes through Answer, which
 * opens the client's mapping and has it served against the state. Answer and LogRefusal share the
 * log under logMutex_.
 */
#include "sim/ipc/ipc_service.h"

#include <exception>
#include <iostream>
#include <mutex>

#include "link/protocol.h"
#include "sim/ipc/record_server.h"

namespace merrow::sim {

IpcService::IpcService(SimState& state, platform::Ipc& ipc, platform::IpcServer& server,
                       std::ostream& log)
    : state_(state), ipc_(ipc), server_(server), log_(log) {
  server_.SetRefusalLog([this](const std::string& why) { LogRefusal(why); });
}

void IpcService::LogRefusal(const std::string& why) {
  // Bounded too against a peer that makes up a new name for every request.
  constexpr std::size_t kMostRefusalTexts = 1000;
  std::lock_guard lock(logMutex_);
  // Clearing restarts every count, so a text seen before may be logged anew as a first time.
  if (refusalCounts_.size() >= kMostRefusalTexts && refusalCounts_.count(why) == 0) {
    refusalCounts_.clear();
  }
  const std::uint64_t count = ++refusalCounts_[why];
  // Zero only for powers of two: 4 & 3 is 0 and is logged, 6 & 5 is 4 and is not.
  if ((count & (count - 1)) != 0) return;
  log_ << "fsim: refused " << why;
  if (count > 1) log_ << " (" << count << " times)";
  log_ << std::endl;
}

void IpcService::Serve(const std::string& className) {
  if (className.empty()) throw CommandError("a window class is needed");
  // Registered once for all classes; after a failure message_ is still 0, so the next Serve tries
  // again.
  if (message_ == 0) message_ = ipc_.RegisterMessage(link::kMessageName);
  if (message_ == 0) {
    throw CommandError(std::string("cannot register the message \"") + link::kMessageName + "\"");
  }
  if (!server_.Serve(className, message_,
                     [this](const platform::IpcRequest& request) { return Answer(request); })) {
    const std::string why = server_.error();
    throw CommandError(why.empty() ? "cannot serve the window class \"" + className + "\"" : why);
  }
  if (servedObserver_) servedObserver_(className);
}

std::uintptr_t IpcService::Answer(const platform::IpcRequest& request) {
  if (request.atomName.empty()) return 0;
  try {
    // Owned by this call alone, so the mapping is let go on every way out.
    const auto region = server_.OpenMapping(request.atomName);
    if (region == nullptr) return 0;
    return ServeMappedRequest(*region, state_);
  } catch (const std::exception& error) {
    std::lock_guard lock(logMutex_);
    log_ << "fsim: request from " << request.atomName << " failed: " << error.what() << '\n';
    return 0;
  }
}

void IpcService::StopAll() {
  server_.StopAll();
}

}  // namespace merrow::sim
