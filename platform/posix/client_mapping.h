#pragma once
// The server's side of a client's mapping: the client's shared memory object, opened only when
// it is the client's own and open to nobody else, and read and written through its descriptor.

#include <memory>
#include <string>

#include "platform/ipc_server.h"

namespace merrow::platform::posix {

// Null when there is no such mapping, it is empty, or it is refused; a refusal is told to
// refuse with its reason first.
std::unique_ptr<MappedRegion> OpenClientMapping(const std::string& name,
                                                const IpcServer::RefusalLog& refuse);

}  // namespace merrow::platform::posix
