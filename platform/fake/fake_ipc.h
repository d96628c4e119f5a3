#pragma once
// An in-process stand-in for the IPC services, for unit tests of whatever talks through them:
// windows found by class, registered messages, atoms, mappings and a message sent with a
// time-out, with every failure a client must handle injectable. Every message sent to a live
// window goes to the handler it was given, which opens the client's mapping by name as a
// server does; without a handler every message is answered 0.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ipc.h"
#include "platform/ipc_server.h"

namespace merrow::platform {

class FakeIpc : public Ipc, public MappingSource {
 public:
  static constexpr std::uint32_t kGoneWindowError = 1400;  // invalid window handle

  FakeIpc();
  explicit FakeIpc(IpcHandler handler);
  FakeIpc(const FakeIpc&) = delete;
  FakeIpc& operator=(const FakeIpc&) = delete;
  ~FakeIpc() override;

  // The server's windows.
  WindowHandle AddWindow(const std::string& className);
  void RemoveWindow(const std::string& className);  // the server is gone
  // The id RegisterMessage gives the name when it does not fail: one per name, names compared
  // without regard to case.
  std::uint32_t MessageId(const std::string& name);
  // The newest mapping of the name, for the length of one request.
  std::unique_ptr<MappedRegion> OpenMapping(const std::string& name) override;

  // Failure injection.
  bool failRegisterMessage = false;
  bool failAddAtom = false;
  bool failCreateMapping = false;
  bool mappingAlreadyExists = false;
  bool failMapView = false;
  int sendFailures = 0;                   // the next this many sends fail...
  std::uint32_t sendFailureError = 1460;  // ...with this last error (0: a time-out)

  // What happened.
  std::uint32_t sendAttempts() const { return sendAttempts_; }
  // The time-out of the message the handler is answering, or of the last one sent.
  std::uint32_t sendTimeoutMs() const { return sendTimeoutMs_; }
  std::uint64_t sleptMs() const { return sleptMs_; }
  std::size_t liveAtoms() const { return atoms_.size(); }
  std::size_t liveMappings() const { return mappings_.size(); }
  std::size_t liveViews() const { return views_.size(); }
  std::uint32_t processId = 0x1A4;

  WindowHandle FindWindowByClass(const char* className) override;
  std::uint32_t RegisterMessage(const char* name) override;
  Atom AddAtom(const char* name) override;
  void DeleteAtom(Atom atom) override;
  CreatedMapping CreateMapping(const char* name, std::uint32_t sizeBytes) override;
  void* MapView(MappingHandle mapping) override;
  void UnmapView(void* view) override;
  void CloseMapping(MappingHandle mapping) override;
  bool SendMessageTimeout(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                          std::intptr_t lParam, std::uint32_t timeoutMs,
                          std::uintptr_t& reply) override;
  std::uint32_t LastError() override { return lastError_; }
  void Sleep(std::uint32_t ms) override { sleptMs_ += ms; }
  std::uint32_t ProcessId() override { return processId; }

 private:
  struct Mapping {
    std::string name;
    std::vector<std::uint8_t> bytes;
  };

  IpcHandler handler_;
  std::map<std::string, WindowHandle> windows_;
  WindowHandle nextWindow_ = 0x10010;
  std::map<std::string, std::uint32_t> messages_;
  std::map<Atom, std::string> atoms_;
  Atom nextAtom_ = 0xC001;
  std::map<MappingHandle, std::unique_ptr<Mapping>> mappings_;
  MappingHandle nextMapping_ = 0x100;
  std::map<void*, MappingHandle> views_;
  std::uint32_t sendAttempts_ = 0;
  std::uint32_t sendTimeoutMs_ = 0;
  std::uint64_t sleptMs_ = 0;
  std::uint32_t lastError_ = 0;
};

}  // namespace merrow::platform
