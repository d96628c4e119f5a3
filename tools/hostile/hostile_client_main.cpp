// hostile_client SECONDS: a client of fsim's window class FS98MAIN for the process tests that
// sends nothing but bad requests for the given time: records that run past their mapping or
// the offset space, unknown kinds, mappings past the size cap, open to others or missing,
// and long requests whose object it shrinks and grows again while they are served. It never
// touches its objects through a mapping, so shrinking them cannot fault it. It prints how many
// requests it sent and how many were answered 1, and exits 0.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "formats/little_endian.h"
#include "link/protocol.h"
#include "platform/ipc.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using merrow::formats::StoreU32;

constexpr std::size_t kMappingBytes = 0x8000;

Bytes Header(std::uint32_t kind, std::uint32_t offset, std::uint32_t sizeBytes) {
  Bytes bytes(kind == merrow::link::kReadKind ? 16 : 12, 0);
  StoreU32(kind, bytes.data());
  StoreU32(offset, bytes.data() + 4);
  StoreU32(sizeBytes, bytes.data() + 8);
  return bytes;
}

Bytes Then(Bytes bytes, const Bytes& more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
  return bytes;
}

// One object of ours under a name, written with pwrite only.
class Object {
 public:
  explicit Object(std::string name) : name_(std::move(name)), shmName_("/" + name_) {
    shm_unlink(shmName_.c_str());
    fd_ = shm_open(shmName_.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    if (fd_ < 0) std::perror("hostile_client: shm_open");
  }
  ~Object() {
    if (fd_ >= 0) close(fd_);
    shm_unlink(shmName_.c_str());
  }
  const std::string& name() const { return name_; }
  int fd() const { return fd_; }
  void Lay(const Bytes& request, std::size_t sizeBytes) {
    if (ftruncate(fd_, static_cast<off_t>(sizeBytes)) != 0) return;
    Bytes whole(sizeBytes, 0);
    std::copy_n(request.begin(), std::min(request.size(), sizeBytes), whole.begin());
    if (pwrite(fd_, whole.data(), whole.size(), 0) < 0) std::perror("hostile_client: pwrite");
  }

 private:
  std::string name_;
  std::string shmName_;
  int fd_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace merrow;
  if (argc != 2) {
    std::fputs("usage: hostile_client SECONDS\n", stderr);
    return 2;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[1]));
  const auto ipc = platform::MakeSystemIpc();
  const platform::WindowHandle window = ipc->FindWindowByClass(link::kFs98MainClass);
  if (window == 0) {
    std::fputs("hostile_client: no server\n", stderr);
    return 1;
  }
  const std::uint32_t message = ipc->RegisterMessage(link::kMessageName);
  const std::string prefix = "FSASMLIB:IPC:HOSTILE" + std::to_string(getpid());
  Object object(prefix + ":1");
  const platform::Atom atom = ipc->AddAtom(object.name().c_str());
  const platform::Atom missing = ipc->AddAtom((prefix + ":MISSING").c_str());

  // A long, well-formed request: its object is shrunk under it.
  Bytes longRequest = Then(Header(2, 0x6000, 0x5000), Bytes(0x5000, 0x5A));
  longRequest = Then(Then(longRequest, Header(1, 0x3304, 4)), Bytes(8, 0));
  const std::vector<std::pair<Bytes, std::size_t>> malformed = {
      {Header(1, 0x3304, 0x7FFFFFF0), kMappingBytes},
      {Then(Header(2, 0xFFFF, 2), Bytes(6, 0)), kMappingBytes},
      {Then(Header(1, 0xFFFFFFF0, 0x20), Bytes(36, 0)), kMappingBytes},
      {Then(Header(7, 0, 0), Bytes(4, 0)), kMappingBytes},
      {Bytes(kMappingBytes, 0x01), kMappingBytes},
      {Then(Header(1, 0x3304, 4), Bytes(4, 0)), 20},
      {Bytes(4, 0), 0x200000},
  };

  std::atomic<bool> shrinking = false;
  std::atomic<bool> done = false;
  std::thread shrinker([&] {
    while (!done) {
      if (!shrinking) {
        std::this_thread::yield();
        continue;
      }
      if (ftruncate(object.fd(), 4096) != 0 || ftruncate(object.fd(), kMappingBytes) != 0) {
        std::perror("hostile_client: ftruncate");
      }
    }
  });

  std::mt19937 random(static_cast<unsigned>(getpid()));
  unsigned sent = 0;
  unsigned served = 0;
  const auto send = [&](platform::Atom which) {
    std::uintptr_t reply = 0;
    ++sent;
    if (ipc->SendMessageTimeout(window, message, which, 0, 2000, reply) && reply == 1) ++served;
  };
  while (std::chrono::steady_clock::now() < deadline) {
    switch (random() % 4) {
      case 0: {
        const auto& [request, sizeBytes] = malformed[random() % malformed.size()];
        object.Lay(request, sizeBytes);
        send(atom);
        break;
      }
      case 1:
        object.Lay(longRequest, kMappingBytes);
        shrinking = true;
        send(atom);
        shrinking = false;
        break;
      case 2:
        object.Lay(longRequest, kMappingBytes);
        fchmod(object.fd(), 0644);
        send(atom);
        fchmod(object.fd(), 0600);
        break;
      default:
        send(missing);
        break;
    }
  }
  done = true;
  shrinker.join();
  ipc->DeleteAtom(atom);
  ipc->DeleteAtom(missing);
  std::printf("sent %u served %u\n", sent, served);
  return 0;
}
