#pragma once
// The listening socket of a served window class, at the class's path in the runtime folder.

#include <string>

#include "platform/posix/owned_fd.h"

namespace merrow::platform::posix {

// A bound, listening, non-blocking socket at socketPath, or an invalid one with error set.
// The path is taken over only from a socket nobody answers on any more.
OwnedFd ListenAtClassPath(const std::string& socketPath, std::string& error);

}  // namespace merrow::platform::posix
