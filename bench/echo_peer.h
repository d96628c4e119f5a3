#pragma once
// A child process that answers every message on a Unix stream socket with the same bytes: the
// bare cost of a cross-process round trip, for benchmarks to compare the link against.

#include <sys/types.h>

#include <cstddef>

namespace merrow::bench {

class EchoPeer {
 public:
  EchoPeer();  // throws std::runtime_error when the peer cannot be started
  ~EchoPeer();
  EchoPeer(const EchoPeer&) = delete;
  EchoPeer& operator=(const EchoPeer&) = delete;
  // Sends the bytes and waits for them to come back; false when the peer is gone.
  bool RoundTrip(const void* bytes, std::size_t size);

 private:
  int socket_ = -1;
  pid_t pid_ = -1;
};

}  // namespace merrow::bench
