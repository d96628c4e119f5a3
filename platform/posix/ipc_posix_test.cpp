/*
 * Tests the client side of the window messaging against a real IpcServer in the same process, over
 * real sockets and shared memory. The fixture gives each test a folder of its own for the sockets,
 * a server, a client and a recorder of the requests the handler saw. Most tests serve a class
 * through ServeRecording, find its window and compare replies, error codes and recorded requests.
 * Gate holds a handler back to force a timeout, and ServerClosesAfter goes around the client to
 * send raw bytes.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/fnv1a.h"
#include "platform/ipc.h"
#include "platform/ipc_server.h"
#include "platform/posix/frame.h"
#include "platform/posix/posix_names.h"
#include "platform/posix/unix_socket.h"

namespace merrow::platform {
namespace {

constexpr std::uint32_t kLongTimeoutMs = 5000;

// Holds a handler until the test lets it go.
class Gate {
 public:
  void Open() {
    // The flag is set under the mutex that Wait holds while it checks it, so the wake-up cannot
    // fall between check and sleep.
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    // The gate stays open once opened, so a handler that arrives later passes straight through.
    changed_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

// What the server's handler saw, guarded for the test thread.
class Requests {
 public:
  void Add(const IpcRequest& request) {
    std::lock_guard lock(mutex_);
    seen_.push_back(request);
  }
  std::vector<IpcRequest> Seen() {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the test can look through it while the handler goes on adding.
    return seen_;
  }

 private:
  std::mutex mutex_;
  std::vector<IpcRequest> seen_;
};

// Shared memory names are visible to the whole system, not just within the test's folder. The
// process id keeps parallel runs apart, the counter the mappings within one run.
std::string UniqueMappingName() {
  static int counter = 0;
  char name[64];
  std::snprintf(name, sizeof name, "MERROWTEST:IPC:%X:%d", static_cast<unsigned>(getpid()),
                ++counter);
  return name;
}

// Widens an atom as a signed 16-bit value: 0xC001 is negative and becomes 0xFFFFFFFFFFFFC001 with
// 64-bit pointers, while 0x1234 stays as it is.
std::uintptr_t SignExtended(Atom atom) {
  return static_cast<std::uintptr_t>(static_cast<std::intptr_t>(static_cast<std::int16_t>(atom)));
}

class PosixIpcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/merrow-ipc-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    // Server and client find their sockets through this variable, so it has to be set before the
    // first Serve or find. The two objects themselves are built earlier, with the fixture's
    // members.
    ASSERT_EQ(setenv("MERROW_SIM_DIR", folder.c_str(), 1), 0);
  }

  void TearDown() override {
    // Opened first so that a handler still waiting can return before the server is stopped. The
    // folder is removed only after both sides are done with it.
    gate.Open();
    server->StopAll();
    client.reset();
    std::filesystem::remove_all(folder);
    unsetenv("MERROW_SIM_DIR");
  }

  // Serves the class with the message id of "FSASMLIB:IPC", recording every request and
  // answering the handler's reply.
  void ServeRecording(const std::string& className,
                      std::function<std::uintptr_t(const IpcRequest&)> reply) {
    // The request is recorded before the reply is worked out, so once a send has returned its
    // request can be seen in the list.
    ASSERT_TRUE(server->Serve(className, messageId, [this, reply](const IpcRequest& request) {
      requests.Add(request);
      return reply(request);
    })) << server->error();
  }

  std::string SocketPath(const std::string& className) {
    return folder + "/" + className + ".sock";
  }

  std::string folder;
  Gate gate;
  Requests requests;
  std::unique_ptr<IpcServer> server = MakeSystemIpcServer();
  std::unique_ptr<Ipc> client = MakeSystemIpc();
  const std::uint32_t messageId = posix::MessageIdForName("FSASMLIB:IPC");
};

// Served in lower case, the class still appears as FS98MAIN.sock, and each spelling leads to the
// same handle. Unserved, empty, null and path-like names all give 0.
TEST_F(PosixIpcTest, FindsAServedWindowByClassInAnyCase) {
  EXPECT_EQ(client->FindWindowByClass("FS98MAIN"), 0u);
  EXPECT_NE(client->LastError(), 0u);

  ServeRecording("fs98main", [](const IpcRequest&) { return 1; });
  struct stat info {};
  ASSERT_EQ(stat(SocketPath("FS98MAIN").c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));

  const WindowHandle window = client->FindWindowByClass("FS98MAIN");
  EXPECT_NE(window, 0u);
  EXPECT_EQ(client->FindWindowByClass("Fs98Main"), window);
  EXPECT_EQ(client->FindWindowByClass("UIPCMAIN"), 0u);
  EXPECT_EQ(client->FindWindowByClass(""), 0u);
  EXPECT_EQ(client->FindWindowByClass(nullptr), 0u);
  EXPECT_EQ(client->FindWindowByClass("../FS98MAIN"), 0u);
}

// Client and server never exchange message ids; they agree only because each works the id out from
// the name alone.
TEST_F(PosixIpcTest, MessageIdsAgreeWithoutRegardToCase) {
  const std::uint32_t id = client->RegisterMessage("FSASMLIB:IPC");
  EXPECT_GE(id, 0xC000u);
  EXPECT_LE(id, 0xFFFFu);
  EXPECT_EQ(client->RegisterMessage("FsasmLib:IPC"), id);
  EXPECT_EQ(MakeSystemIpc()->RegisterMessage("fsasmlib:ipc"), id);
  // 0xE4 and 0xC4 are the small and the capital form of one cp1252 letter, so folding goes beyond
  // ASCII. 0xDF has no capital in that code page and stays.
  EXPECT_EQ(client->RegisterMessage("Fernkomp\xE4\xDF"),
            client->RegisterMessage("FERNKOMP\xC4\xDF"));
  EXPECT_EQ(client->RegisterMessage(""), 0u);
  EXPECT_EQ(client->RegisterMessage(nullptr), 0u);

  // Known results of the FNV-1a hash pin the function itself. An id that changed would still agree
  // within one build, but not with a program built before.
  EXPECT_EQ(Fnv1a32(""), 0x811C9DC5u);
  EXPECT_EQ(Fnv1a32("a"), 0xE40C292Cu);
  EXPECT_EQ(Fnv1a32("foobar"), 0xBF9CF968u);
  // The remainder is at most 0x3FFF, so ids run from 0xC000 to 0xFFFF, the range checked above.
  EXPECT_EQ(id, 0xC000u + Fnv1a32("FSASMLIB:IPC") % 0x4000u);
  static_assert(Fnv1a64("") == 0xCBF29CE484222325ull);
  static_assert(Fnv1a64("a") == 0xAF63DC4C8601EC8Cull);
  static_assert(Fnv1a64("foobar") == 0x85944171F73967E8ull);
}

TEST_F(PosixIpcTest, SendGetsTheHandlersReplyAndEveryParameter) {
  ServeRecording("FS98MAIN", [](const IpcRequest& request) {
    return static_cast<std::uintptr_t>(request.lParam * 2);
  });
  const WindowHandle window = client->FindWindowByClass("FS98MAIN");
  ASSERT_NE(window, 0u);

  std::uintptr_t reply = 0;
  // 0x12345 does not fit in 16 bits and -21 is negative, so a parameter cut short or stripped of
  // its sign would show. The handler doubles lParam, giving -42.
  ASSERT_TRUE(client->SendMessageTimeout(window, messageId, 0x12345, -21, kLongTimeoutMs, reply));
  EXPECT_EQ(static_cast<std::intptr_t>(reply), -42);
  ASSERT_TRUE(client->SendMessageTimeout(window, messageId, 7, 50, kLongTimeoutMs, reply));
  EXPECT_EQ(reply, 100u);

  // Another message id is answered with 0 and never reaches the handler.
  reply = 99;
  ASSERT_TRUE(client->SendMessageTimeout(window, messageId ^ 1, 7, 50, kLongTimeoutMs, reply));
  EXPECT_EQ(reply, 0u);

  const std::vector<IpcRequest> seen = requests.Seen();
  // Three messages were sent, but only the two with the served id were recorded.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].message, messageId);
  EXPECT_EQ(seen[0].wParam, 0x12345u);
  EXPECT_EQ(seen[0].lParam, -21);
  // The low half of 0x12345 is 0x2345, which is no atom here, so the name sent along is empty.
  EXPECT_EQ(seen[0].atomName, "");
}

TEST_F(PosixIpcTest, AtomNamesTravelWithTheMessage) {
  ServeRecording("FS98MAIN", [](const IpcRequest&) { return 1; });
  const WindowHandle window = client->FindWindowByClass("FS98MAIN");
  ASSERT_NE(window, 0u);
  // Sends one message and returns the atom name the handler was given for it. The request is in
  // the list by then, since the reply comes after the recording.
  auto atomNameSeen = [&](std::uintptr_t wParam) {
    std::uintptr_t reply = 0;
    EXPECT_TRUE(client->SendMessageTimeout(window, messageId, wParam, 0, kLongTimeoutMs, reply));
    return requests.Seen().back().atomName;
  };

  const Atom atom = client->AddAtom("FSASMLIB:IPC:1A4:1");
  ASSERT_GE(atom, 0xC000);
  // Atoms ignore case too, and this second add raises the count that the deletions below have to
  // bring down.
  EXPECT_EQ(client->AddAtom("fsasmlib:ipc:1a4:1"), atom);
  const Atom other = client->AddAtom("FsasmLib:IPC:1A4:0");
  EXPECT_NE(other, 0);
  EXPECT_NE(other, atom);

  // The name keeps the spelling of the first add, not that of the later one.
  EXPECT_EQ(atomNameSeen(atom), "FSASMLIB:IPC:1A4:1");
  // The companion widens the atom with its sign; the low 16 bits name it.
  EXPECT_EQ(atomNameSeen(SignExtended(atom)), "FSASMLIB:IPC:1A4:1");
  EXPECT_EQ(requests.Seen().back().wParam, SignExtended(atom));
  EXPECT_EQ(atomNameSeen(other), "FsasmLib:IPC:1A4:0");
  EXPECT_EQ(atomNameSeen(0x1234), "");

  // Added twice, so it takes two deletions to go.
  client->DeleteAtom(atom);
  EXPECT_EQ(atomNameSeen(atom), "FSASMLIB:IPC:1A4:1");
  client->DeleteAtom(atom);
  EXPECT_EQ(atomNameSeen(atom), "");
  client->DeleteAtom(other);

  EXPECT_EQ(client->AddAtom(""), 0);
  EXPECT_EQ(client->AddAtom(nullptr), 0);
  // 255 bytes is the limit: one more is refused, and exactly that many must arrive whole.
  EXPECT_EQ(client->AddAtom(std::string(256, 'A').c_str()), 0);
  const Atom longest = client->AddAtom(std::string(255, 'A').c_str());
  EXPECT_NE(longest, 0);
  EXPECT_EQ(atomNameSeen(longest), std::string(255, 'A'));
  client->DeleteAtom(longest);
}

TEST_F(PosixIpcTest, MappingIsSharedWithTheServerByName) {
  constexpr std::uint32_t kSizeBytes = 0x8000;
  const std::string name = UniqueMappingName();
  // The handler learns the mapping's name from the atom alone. It checks the client's first and
  // last byte, so the full 0x8000 bytes must be shared, then writes 0x42 at offset 1; any mismatch
  // shows up as reply 0.
  ServeRecording("FS98MAIN", [this](const IpcRequest& request) -> std::uintptr_t {
    std::unique_ptr<MappedRegion> region = server->OpenMapping(request.atomName);
    if (region == nullptr || region->size() != kSizeBytes) return 0;
    std::vector<std::uint8_t> copy(kSizeBytes);
    if (!region->CopyOut(0, copy) || copy[0] != 0xAB || copy[kSizeBytes - 1] != 0xCD) return 0;
    const std::uint8_t answer = 0x42;
    return region->CopyIn(1, {&answer, 1}) ? 1 : 0;
  });
  const WindowHandle window = client->FindWindowByClass("FS98MAIN");
  ASSERT_NE(window, 0u);

  const CreatedMapping mapping = client->CreateMapping(name.c_str(), kSizeBytes);
  ASSERT_NE(mapping.handle, 0u);
  EXPECT_FALSE(mapping.alreadyExists);
  // A second client is told that the name is taken. It is destroyed at the end of the statement
  // and, having created nothing, must leave the first one's object in place.
  const CreatedMapping again = MakeSystemIpc()->CreateMapping(name.c_str(), kSizeBytes);
  EXPECT_EQ(again.handle, 0u);
  EXPECT_TRUE(again.alreadyExists);

  auto* view = static_cast<std::uint8_t*>(client->MapView(mapping.handle));
  ASSERT_NE(view, nullptr);
  // New shared memory reads as zero, so the 0x42 found here later can only come from the handler.
  EXPECT_EQ(view[1], 0);
  view[0] = 0xAB;
  view[kSizeBytes - 1] = 0xCD;

  const Atom atom = client->AddAtom(name.c_str());
  std::uintptr_t reply = 0;
  ASSERT_TRUE(
      client->SendMessageTimeout(window, messageId, SignExtended(atom), 0, kLongTimeoutMs, reply));
  EXPECT_EQ(reply, 1u);
  EXPECT_EQ(view[1], 0x42);

  client->UnmapView(view);
  client->CloseMapping(mapping.handle);
  client->DeleteAtom(atom);
  // Closing the mapping removed its name, so the server no longer finds it, and the name is free
  // again for a mapping of another size.
  EXPECT_EQ(server->OpenMapping(name), nullptr);
  const CreatedMapping afterClose = client->CreateMapping(name.c_str(), 16);
  EXPECT_NE(afterClose.handle, 0u);
  client->CloseMapping(afterClose.handle);

  EXPECT_EQ(server->OpenMapping("NOSUCHMAPPING:" + name), nullptr);
  EXPECT_EQ(client->CreateMapping("", kSizeBytes).handle, 0u);
  EXPECT_EQ(client->CreateMapping("A/B", kSizeBytes).handle, 0u);
  EXPECT_EQ(client->MapView(12345), nullptr);
}

TEST_F(PosixIpcTest, AMappingLeftByAProcessThatEndedIsTakenOver) {
  const std::string name = UniqueMappingName();
  // What a creator that ended without closing its mapping leaves: the object, locked by nobody.
  const std::string shmName = posix::ShmNameForMapping(name);
  // Made directly, without the lock that CreateMapping would put on it. Closing the descriptor
  // does not remove the object.
  const int left = shm_open(shmName.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
  ASSERT_GE(left, 0);
  close(left);

  const CreatedMapping mapping = client->CreateMapping(name.c_str(), 64);
  EXPECT_NE(mapping.handle, 0u);
  // Taking over counts as creating: the caller gets a handle and is not told that the name
  // existed.
  EXPECT_FALSE(mapping.alreadyExists);
  // While its new creator lives, the name is taken.
  const CreatedMapping squatted = MakeSystemIpc()->CreateMapping(name.c_str(), 64);
  EXPECT_EQ(squatted.handle, 0u);
  EXPECT_TRUE(squatted.alreadyExists);
  client->CloseMapping(mapping.handle);
  EXPECT_EQ(server->OpenMapping(name), nullptr);
}

// The first call is held beyond its 100 ms, so its reply, 1, comes after the client has given up.
// The next two sends must get 2 and 3; a 1 would mean that the late reply had been read as theirs.
TEST_F(PosixIpcTest, LateReplyIsNeverTakenForTheNextMessage) {
  std::atomic<int> calls = 0;
  ServeRecording("FS98MAIN", [this, &calls](const IpcRequest&) -> std::uintptr_t {
    const int call = ++calls;
    if (call == 1) gate.Wait();
    return static_cast<std::uintptr_t>(call);
  });
  const WindowHandle window = client->FindWindowByClass("FS98MAIN");
  ASSERT_NE(window, 0u);

  std::uintptr_t reply = 0;
  EXPECT_FALSE(client->SendMessageTimeout(window, messageId, 0, 0, 100, reply));
  // 0 is how a timeout is told apart from a broken connection.
  EXPECT_EQ(client->LastError(), 0u);

  gate.Open();
  ASSERT_TRUE(client->SendMessageTimeout(window, messageId, 0, 0, kLongTimeoutMs, reply));
  EXPECT_EQ(reply, 2u);
  ASSERT_TRUE(client->SendMessageTimeout(window, messageId, 0, 0, kLongTimeoutMs, reply));
  EXPECT_EQ(reply, 3u);
}

TEST_F(PosixIpcTest, AHandleDiesWithItsServerAndANewFindReachesTheSuccessor) {
  constexpr std::uint32_t kInvalidWindowHandle = 1400;
  ServeRecording("FS98MAIN", [](const IpcRequest&) { return 1; });
  const WindowHandle window = client->FindWindowByClass("FS98MAIN");
  ASSERT_NE(window, 0u);
  std::uintptr_t reply = 0;
  ASSERT_TRUE(client->SendMessageTimeout(window, messageId, 0, 0, kLongTimeoutMs, reply));

  server->StopAll();
  EXPECT_FALSE(std::filesystem::exists(SocketPath("FS98MAIN")));
  // Nothing listens at the path any more, so the failed reconnect marks the handle as gone.
  EXPECT_FALSE(client->SendMessageTimeout(window, messageId, 0, 0, kLongTimeoutMs, reply));
  EXPECT_EQ(client->LastError(), kInvalidWindowHandle);
  EXPECT_EQ(client->FindWindowByClass("FS98MAIN"), 0u);
  EXPECT_NE(client->LastError(), 0u);

  std::unique_ptr<IpcServer> successor = MakeSystemIpcServer();
  ASSERT_TRUE(successor->Serve("FS98MAIN", messageId, [](const IpcRequest&) { return 7; }))
      << successor->error();
  // The successor is reachable at the same path, yet the old handle must keep failing and not
  // quietly move over to it.
  EXPECT_FALSE(client->SendMessageTimeout(window, messageId, 0, 0, kLongTimeoutMs, reply));
  EXPECT_EQ(client->LastError(), kInvalidWindowHandle);

  const WindowHandle found = client->FindWindowByClass("FS98MAIN");
  ASSERT_NE(found, 0u);
  EXPECT_NE(found, window);
  ASSERT_TRUE(client->SendMessageTimeout(found, messageId, 0, 0, kLongTimeoutMs, reply));
  EXPECT_EQ(reply, 7u);
  // Asked once more because the client now holds a live connection for the same class under the
  // new handle.
  EXPECT_FALSE(client->SendMessageTimeout(window, messageId, 0, 0, kLongTimeoutMs, reply));
  EXPECT_EQ(client->LastError(), kInvalidWindowHandle);
}

// The same process serving the class again is a new window too, and a handle whose
// connection broke while its server is up is not mistaken for one found before a restart.
TEST_F(PosixIpcTest, AHandleFoundBeforeARestartInTheSameProcessNeverReachesTheNewServer) {
  std::atomic<int> calls = 0;
  ServeRecording("FS98MAIN", [this, &calls](const IpcRequest&) -> std::uintptr_t {
    // Only the first call waits; its timeout makes the client drop the connection while keeping
    // the handle.
    if (++calls == 1) gate.Wait();
    return 1;
  });
  const WindowHandle window = client->FindWindowByClass("FS98MAIN");
  ASSERT_NE(window, 0u);
  std::uintptr_t reply = 0;
  EXPECT_FALSE(client->SendMessageTimeout(window, messageId, 0, 0, 100, reply));
  EXPECT_EQ(client->LastError(), 0u);
  gate.Open();
  // The find reconnects, meets the same instance number and so returns the same handle: a broken
  // connection alone does not end a window.
  EXPECT_EQ(client->FindWindowByClass("FS98MAIN"), window);

  server->StopAll();
  // Same process, same class, same path: only the newly drawn instance number tells this server
  // from the one before.
  ServeRecording("FS98MAIN", [](const IpcRequest&) { return 2; });
  EXPECT_FALSE(client->SendMessageTimeout(window, messageId, 0, 0, kLongTimeoutMs, reply));
  EXPECT_EQ(client->LastError(), 1400u);
  const WindowHandle found = client->FindWindowByClass("FS98MAIN");
  ASSERT_NE(found, 0u);
  EXPECT_NE(found, window);
  ASSERT_TRUE(client->SendMessageTimeout(found, messageId, 0, 0, kLongTimeoutMs, reply));
  EXPECT_EQ(reply, 2u);
}

TEST_F(PosixIpcTest, StaleSocketIsTakenOverButALiveOneIsNot) {
  {
    // Binding creates the socket file, and closing the descriptor leaves it behind, as a server
    // that ended without cleaning up would.
    const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    ASSERT_TRUE(posix::MakeSocketAddress(SocketPath("FS98MAIN"), address));
    ASSERT_EQ(bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(stale);
  }
  ASSERT_TRUE(std::filesystem::exists(SocketPath("FS98MAIN")));
  ServeRecording("FS98MAIN", [](const IpcRequest&) { return 5; });
  const WindowHandle window = client->FindWindowByClass("FS98MAIN");
  ASSERT_NE(window, 0u);
  std::uintptr_t reply = 0;
  ASSERT_TRUE(client->SendMessageTimeout(window, messageId, 0, 0, kLongTimeoutMs, reply));
  EXPECT_EQ(reply, 5u);

  // The two refusals are worded differently: the same server object knows that it serves the
  // class, in whatever spelling, while a rival finds out from the live socket.
  EXPECT_FALSE(server->Serve("Fs98Main", messageId, [](const IpcRequest&) { return 0; }));
  EXPECT_NE(server->error().find("served already"), std::string::npos) << server->error();
  std::unique_ptr<IpcServer> rival = MakeSystemIpcServer();
  EXPECT_FALSE(rival->Serve("FS98MAIN", messageId, [](const IpcRequest&) { return 0; }));
  EXPECT_NE(rival->error().find("serves it already"), std::string::npos) << rival->error();

  // An ordinary file in the socket's place must be refused with its own message.
  std::ofstream(SocketPath("UIPCMAIN")) << "not a socket";
  EXPECT_FALSE(rival->Serve("UIPCMAIN", messageId, [](const IpcRequest&) { return 0; }));
  EXPECT_NE(rival->error().find("not a socket"), std::string::npos) << rival->error();

  // The refused attempts must not have disturbed the running server or the client's connection to
  // it.
  ASSERT_TRUE(client->SendMessageTimeout(window, messageId, 0, 0, kLongTimeoutMs, reply));
  EXPECT_EQ(reply, 5u);
}

// Sends raw bytes on a connection of its own and collects what comes back after the server's
// greeting until the server closes it; false when it is not closed within the bound.
bool ServerClosesAfter(const std::string& path, const std::vector<std::uint8_t>& bytes,
                       bool closeWriting, std::vector<std::uint8_t>& received) {
  int error = 0;
  const int fd = posix::ConnectUnixSocket(path, kLongTimeoutMs, error);
  if (fd < 0) return false;
  bool closed = false;
  if (send(fd, bytes.data(), bytes.size(), posix::kSendFlags) ==
      static_cast<ssize_t>(bytes.size())) {
    // Ends our side of the stream, so the server learns that the rest of a frame will not come.
    // Without it a truncated frame would look like one still on its way.
    if (closeWriting) shutdown(fd, SHUT_WR);
    const posix::Deadline deadline = posix::DeadlineAfterMs(kLongTimeoutMs);
    pollfd waiting{fd, POLLIN, 0};
    // Replies may come in pieces, so reading goes on until recv gives 0, the server's close. The
    // shared deadline bounds all the rounds together.
    while (!closed && poll(&waiting, 1, posix::RemainingMs(deadline)) == 1) {
      std::uint8_t chunk[64];
      const ssize_t count = recv(fd, chunk, sizeof chunk, 0);
      if (count < 0) break;
      closed = count == 0;
      received.insert(received.end(), chunk, chunk + count);
    }
  }
  close(fd);
  if (received.size() < posix::kGreetingBytes) return false;
  // The first 8 bytes are the instance number. With two replies 24 bytes come in, and the 16 left
  // are what the test decodes.
  received.erase(received.begin(), received.begin() + posix::kGreetingBytes);
  return closed;
}

TEST_F(PosixIpcTest, MalformedOrTruncatedFramesCloseOnlyTheirConnection) {
  ServeRecording("FS98MAIN", [](const IpcRequest& request) { return request.wParam; });
  posix::MessageFrame frame;
  frame.message = messageId;
  frame.atomName = "A";
  frame.wParam = 3;
  const std::vector<std::uint8_t> first = posix::EncodeFrame(frame);
  frame.wParam = 4;
  const std::vector<std::uint8_t> second = posix::EncodeFrame(frame);

  // Two frames in one piece are both answered; the over-long atom name behind them is not.
  std::vector<std::uint8_t> bytes = first;
  bytes.insert(bytes.end(), second.begin(), second.end());
  bytes.insert(bytes.end(), first.begin(), first.end());
  // Each frame is 22 fixed bytes plus "A", 23 in all, so these are bytes 20 and 21 of the third
  // frame, its name length. They turn 1 into 0xFFFF, far above the 255 allowed.
  bytes[bytes.size() - 3] = 0xFF;
  bytes[bytes.size() - 2] = 0xFF;
  std::vector<std::uint8_t> received;
  // Our side stays open here, so the server has to close because of the bad length and not because
  // the input ended.
  EXPECT_TRUE(ServerClosesAfter(SocketPath("FS98MAIN"), bytes, false, received));
  ASSERT_EQ(received.size(), 2 * posix::kReplyBytes);
  EXPECT_EQ(posix::DecodeReply(received.data()), 3u);
  EXPECT_EQ(posix::DecodeReply(received.data() + posix::kReplyBytes), 4u);

  std::vector<std::uint8_t> truncated = first;
  // Without its last byte the frame still announces a name of one byte, so it stays incomplete and
  // is never answered.
  truncated.pop_back();
  received.clear();
  EXPECT_TRUE(ServerClosesAfter(SocketPath("FS98MAIN"), truncated, true, received));
  EXPECT_TRUE(received.empty());
  // Only the two whole frames reached the handler; the malformed one and the truncated one did
  // not.
  EXPECT_EQ(requests.Seen().size(), 2u);

  const WindowHandle window = client->FindWindowByClass("FS98MAIN");
  std::uintptr_t reply = 0;
  // An ordinary client is still served after both bad connections.
  ASSERT_TRUE(client->SendMessageTimeout(window, messageId, 9, 0, kLongTimeoutMs, reply));
  EXPECT_EQ(reply, 9u);
}

}  // namespace
}  // namespace merrow::platform
