#pragma once
// The shared memory object behind a mapping the client creates. Its creator holds an exclusive
// lock on it for as long as the mapping lives. The lock dies with the creator, as a Windows
// mapping dies with its last handle, so a name whose object nobody holds locked was left by a
// process that ended without closing it.

#include <string>

#include "platform/posix/owned_fd.h"

namespace merrow::platform::posix {

// The new object of the name (mode 0600), locked; invalid with errno set (EEXIST: the name is
// taken, by a living creator or an abandoned object).
OwnedFd CreateLockedObject(const std::string& shmName);

// Removes the object of the name when its creator is gone; true when it did. A living
// creator keeps its name: the caller then meets "already exists".
bool TakeOverAbandoned(const std::string& shmName);

}  // namespace merrow::platform::posix
