#pragma once
// Server side of the simulator link, for fsim: a window of a class that answers the
// registered message, and access to a client's mapping by its name.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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

// A client's mapping opened by name for the length of one request.
class MappedRegion {
 public:
  virtual ~MappedRegion() = default;
  virtual std::uint8_t* data() = 0;
  virtual std::size_t size() const = 0;
};

// Opens a client's mapping by its name, as a server does for each request.
class MappingSource {
 public:
  virtual ~MappingSource() = default;
  // Opens and maps the named mapping; nullptr when there is none.
  virtual std::unique_ptr<MappedRegion> OpenMapping(const std::string& name) = 0;
};

class IpcServer : public MappingSource {
 public:
  // Starts serving the window class on a thread of its own. False when the class cannot be
  // served (for example it is served already); error() then says why.
  virtual bool Serve(const std::string& className, std::uint32_t message, IpcHandler handler) = 0;
  virtual std::string error() const = 0;
  // Stops every served class and removes what they left behind (sockets, windows).
  virtual void StopAll() = 0;
};

std::unique_ptr<IpcServer> MakeSystemIpcServer();

}  // namespace merrow::platform
