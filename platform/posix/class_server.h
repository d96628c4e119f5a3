#pragma once
// One served window class: its listening socket and the thread that answers on it. Each
// client of our own user is greeted with the instance's id, then every frame it sends is
// answered in order; a client of another user is refused and told to the refusal log.

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/ipc_server.h"
#include "platform/posix/owned_fd.h"

namespace merrow::platform::posix {

class ClassServer {
 public:
  // listenFd is bound and listening; the socket's path is removed when the server goes.
  ClassServer(std::string className, std::string socketPath, OwnedFd listenFd,
              std::uint32_t message, IpcHandler handler, std::uint64_t instanceId,
              IpcServer::RefusalLog refusalLog);
  ClassServer(const ClassServer&) = delete;
  ClassServer& operator=(const ClassServer&) = delete;
  ~ClassServer();

  const std::string& className() const { return className_; }

  // Throws std::system_error when the thread cannot be started.
  void Start();
  // Ends the thread; every connection is closed by then.
  void Stop();

 private:
  struct Connection {
    OwnedFd fd;
    std::vector<std::uint8_t> input;
    std::vector<std::uint8_t> output;
  };

  void Run();
  // False when accepting must pause because the process is out of descriptors or memory.
  bool AcceptAll(std::vector<Connection>& connections);
  // False when the connection is to be closed: the client went away or sent a malformed frame.
  bool ReadAndAnswer(Connection& connection);
  // False when the client can no longer be written to.
  static bool Flush(Connection& connection);

  const std::string className_;
  const std::string socketPath_;
  const OwnedFd listenFd_;
  OwnedFd wakeReadFd_;
  OwnedFd wakeWriteFd_;
  const std::uint32_t message_;
  const IpcHandler handler_;
  const std::vector<std::uint8_t> greeting_;
  const IpcServer::RefusalLog refusalLog_;
  std::thread thread_;
};

}  // namespace merrow::platform::posix
