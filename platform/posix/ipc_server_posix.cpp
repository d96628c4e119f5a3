/*
 * Serves window classes over sockets, one posix::ClassServer for each, and opens mappings for
 * clients. Serve goes through refusal, folder, socket and start in that order; each step runs only
 * if the one before it succeeded, and the first to fail leaves its reason in why, which ends up in
 * error_. Servers that started are kept in served_, which later calls search for duplicates and
 * StopAll empties.
 */
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "platform/cp1252.h"
#include "platform/ipc_server.h"
#include "platform/posix/class_server.h"
#include "platform/posix/class_socket.h"
#include "platform/posix/client_mapping.h"
#include "platform/posix/posix_names.h"
#include "platform/posix/runtime_dir.h"

namespace merrow::platform {

namespace {

class PosixIpcServer final : public IpcServer {
 public:
  PosixIpcServer() = default;
  PosixIpcServer(const PosixIpcServer&) = delete;
  PosixIpcServer& operator=(const PosixIpcServer&) = delete;
  ~PosixIpcServer() override { StopAll(); }

  bool Serve(const std::string& className, std::uint32_t message, IpcHandler handler) override {
    error_.clear();
    std::string why = ServeRefusal(className, handler);
    if (why.empty()) {
      const std::string folder = posix::RuntimeDirPath();
      if (posix::EnsureRuntimeDir(folder, why)) {
        const std::string socketPath = posix::SocketPathForClass(folder, className);
        posix::OwnedFd listenFd = posix::ListenAtClassPath(socketPath, why);
        if (listenFd.valid()) {
          auto server = std::make_unique<posix::ClassServer>(
              className, socketPath, std::move(listenFd), message, std::move(handler),
              DrawInstanceId(), refusalLog());
          try {
            server->Start();
            // Kept only once Start has returned: after a system_error the server is destroyed on
            // leaving this block, so the class does not count as served and may be tried again.
            served_.push_back(std::move(server));
            return true;
          } catch (const std::system_error& failure) {
            why = failure.what();
          }
        }
      }
    }
    error_ = "cannot serve window class \"" + className + "\": " + why;
    return false;
  }

  std::string error() const override { return error_; }

  std::unique_ptr<MappedRegion> OpenMapping(const std::string& name) override {
    return posix::OpenClientMapping(name, refusalLog());
  }

  void StopAll() override { served_.clear(); }

 private:
  // Why the class cannot be served at all, before anything is made for it.
  std::string ServeRefusal(const std::string& className, const IpcHandler& handler) const {
    if (!posix::IsUsableName(className)) return "the name is empty, too long or holds a '/'";
    if (!handler) return "no handler";
    for (const auto& served : served_) {
      // Case is ignored because SocketPathForClass upper-cases the name: "Abc" and "ABC" would
      // meet at one socket path.
      if (EqualsIgnoringCaseCp1252(served->className(), className)) return "it is served already";
    }
    return "";
  }

  // Random, so that no later start of the class, in this process or another, repeats it.
  std::uint64_t DrawInstanceId() {
    const std::uint64_t high = instanceIds_();
    // Two draws of 32 bits fill the id: 1 and then 2 give 0x0000000100000002. high is 64 bits
    // wide, so the shift loses nothing.
    return high << 32 | instanceIds_();
  }

  std::vector<std::unique_ptr<posix::ClassServer>> served_;
  std::string error_;
  std::random_device instanceIds_;
};

}  // namespace

std::unique_ptr<IpcServer> MakeSystemIpcServer() {
  return std::make_unique<PosixIpcServer>();
}

}  // namespace merrow::platform
