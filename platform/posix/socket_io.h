#pragma once
// Whole messages over a non-blocking socket within a deadline, for the IPC stand-in's client.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/posix/unix_socket.h"

namespace merrow::platform::posix {

enum class Io { kDone, kTimedOut, kFailed };

// Waits until the socket is ready for events or the deadline has passed.
Io WaitFor(int fd, short events, Deadline deadline, int& error);
Io SendAll(int fd, const std::vector<std::uint8_t>& bytes, Deadline deadline, int& error);
// A peer that closes before size bytes came fails with ECONNRESET.
Io ReceiveAll(int fd, std::uint8_t* bytes, std::size_t size, Deadline deadline, int& error);

// A kept connection with nothing to read and no hang-up pending: the server is still there and
// nothing stray is waiting in it.
bool IsIdle(int fd);

}  // namespace merrow::platform::posix
