#pragma once
// fsim's IPC servers: windows of the classes the script asks for, answering the link's
// registered message by serving the request in the client's mapping against the state.

#include <cstdint>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/ipc.h"
#include "platform/ipc_server.h"
#include "sim/model/state.h"
#include "sim/script/script.h"

namespace merrow::sim {

class IpcService {
 public:
  // Every peer, mapping or folder the server refuses is told on the log with the reason; the
  // same refusal again only at its 2nd, 4th, 8th... time, so that a peer that repeats itself
  // cannot flood the log (or block fsim on a log nobody reads).
  IpcService(SimState& state, platform::Ipc& ipc, platform::IpcServer& server,
             std::ostream& log = std::cerr);

  // Serves the window class on a thread of its own; throws CommandError saying why it cannot.
  void Serve(const std::string& className);
  // Answers one request: opens the mapping named by the request's atom, serves a copy of it
  // (ServeMappedRequest) and lets it go again (a client may re-create its mapping under the
  // same name between messages). 0 when the name is empty, the mapping cannot be opened or is
  // refused, or the request is malformed.
  std::uintptr_t Answer(const platform::IpcRequest& request);
  void StopAll();
  // Told the class each time Serve starts serving one (null: nobody).
  void SetServedObserver(std::function<void(const std::string&)> observer) {
    servedObserver_ = std::move(observer);
  }

 private:
  SimState& state_;
  platform::Ipc& ipc_;
  platform::IpcServer& server_;
  std::uint32_t message_ = 0;
  void LogRefusal(const std::string& why);

  std::function<void(const std::string&)> servedObserver_;
  std::ostream& log_;
  std::mutex logMutex_;
  std::map<std::string, std::uint64_t> refusalCounts_;
};

}  // namespace merrow::sim
