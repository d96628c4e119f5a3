#pragma once
// Server side of the simulator link, for fsim: a window of a class that answers the
// registered message, and access to a client's mapping by its name.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>

namespace merrow::platform {

// One request as the server window receives it. atomName is the text of the atom in the
// message's first parameter (low 16 bits), already resolved; empty when it resolves to nothing.
struct IpcRequest {
  std::uint32_t message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  std::string atomName;
};

// Returns the reply value. Called on the server's own thread, one request at a time.
using IpcHandler = std::function<std::uintptr_t(const IpcRequest&)>;

// A client's mapping opened by name for the length of one request. The client may change its
// mapping at any moment, even shrink it, so a server never works in it: it copies the request
// out, serves its copy and copies the answers back.
class MappedRegion {
 public:
  virtual ~MappedRegion() = default;
  // The mapping's size when it was opened.
  virtual std::size_t size() const = 0;
  // Copy bytes at the offset out of the mapping or into it; false when they are not all there
  // (any more).
  virtual bool CopyOut(std::size_t offset, std::span<std::uint8_t> into) = 0;
  virtual bool CopyIn(std::size_t offset, std::span<const std::uint8_t> from) = 0;
};

// A region over memory this process may touch for as long as the region lives.
class MemoryRegion : public MappedRegion {
 public:
  explicit MemoryRegion(std::span<std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t size() const override { return bytes_.size(); }
  bool CopyOut(std::size_t offset, std::span<std::uint8_t> into) override {
    if (offset > bytes_.size() || into.size() > bytes_.size() - offset) return false;
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), into.size(), into.begin());
    return true;
  }
  bool CopyIn(std::size_t offset, std::span<const std::uint8_t> from) override {
    if (offset > bytes_.size() || from.size() > bytes_.size() - offset) return false;
    std::copy(from.begin(), from.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
    return true;
  }

 private:
  std::span<std::uint8_t> bytes_;
};

// Opens a client's mapping by its name, as a server does for each request.
class MappingSource {
 public:
  virtual ~MappingSource() = default;
  // Opens the named mapping; nullptr when there is none or it is refused.
  virtual std::unique_ptr<MappedRegion> OpenMapping(const std::string& name) = 0;
};

class IpcServer : public MappingSource {
 public:
  // Told why a peer, a mapping or a folder was refused; called on the serving threads, so it
  // must be safe to call from several at once. Set it before serving.
  using RefusalLog = std::function<void(const std::string& why)>;
  void SetRefusalLog(RefusalLog log) { refusalLog_ = std::move(log); }

  // Starts serving the window class on a thread of its own. False when the class cannot be
  // served (for example it is served already); error() then says why.
  virtual bool Serve(const std::string& className, std::uint32_t message, IpcHandler handler) = 0;
  virtual std::string error() const = 0;
  // Stops every served class and removes what they left behind (sockets, windows).
  virtual void StopAll() = 0;

 protected:
  void Refuse(const std::string& why) const {
    if (refusalLog_) refusalLog_(why);
  }
  const RefusalLog& refusalLog() const { return refusalLog_; }

 private:
  RefusalLog refusalLog_;
};

std::unique_ptr<IpcServer> MakeSystemIpcServer();

}  // namespace merrow::platform
