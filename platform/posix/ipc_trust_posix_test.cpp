// The POSIX stand-in trusts only its own user: the runtime folder, the client's object and the
// process on the other end of a socket must all be ours.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ipc.h"
#include "platform/ipc_server.h"
#include "platform/posix/posix_names.h"
#include "platform/posix/unix_socket.h"

namespace merrow::platform {
namespace {

// Used as both uid and gid. Two tests expect it spelled out in the refusal text, so a new value
// must be changed there as well.
constexpr uid_t kOtherUid = 65534;

// Locked because a class's own thread adds refusals while the test's thread searches them.
class Refusals {
 public:
  void Add(const std::string& why) {
    std::lock_guard lock(mutex_);
    seen_.push_back(why);
  }
  bool Has(const std::string& part) {
    std::lock_guard lock(mutex_);
    for (const std::string& why : seen_) {
      if (why.find(part) != std::string::npos) return true;
    }
    return false;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> seen_;
};

class IpcTrustTest : public ::testing::Test {
 protected:
  // mkdtemp writes the final name into pattern, which must therefore be a writable array. The
  // folder itself is only named here, so that a test can create it with the mode or owner it
  // needs. The log is set before any Serve, which fetches it when it builds the class's server.
  void SetUp() override {
    char pattern[] = "/tmp/merrow-trust-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    parent = pattern;
    folder = parent + "/sim";
    ASSERT_EQ(setenv("MERROW_SIM_DIR", folder.c_str(), 1), 0);
    server->SetRefusalLog([this](const std::string& why) { refusals.Add(why); });
  }
  // The server's threads end before the folder with their sockets is removed.
  void TearDown() override {
    server->StopAll();
    client.reset();
    std::filesystem::remove_all(parent);
    unsetenv("MERROW_SIM_DIR");
  }
  bool Serve(const std::string& className) {
    return server->Serve(className, 0xC123, [](const IpcRequest&) { return 1; });
  }
  // Giving files away and switching to another uid need root; without it those checks are skipped.
  static bool Privileged() { return geteuid() == 0; }

  std::string parent;
  std::string folder;
  // Declared before server and so destroyed after it: a server thread may call the log until it is
  // joined.
  Refusals refusals;
  std::unique_ptr<IpcServer> server = MakeSystemIpcServer();
  std::unique_ptr<Ipc> client = MakeSystemIpc();
};

TEST_F(IpcTrustTest, AFolderOpenToOthersIsRefusedByBothSides) {
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  // The mode given to mkdir is cut by the umask; chmod sets exactly 0755.
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  EXPECT_FALSE(Serve("FS98MAIN"));
  EXPECT_NE(server->error().find("open to others"), std::string::npos) << server->error();

  ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
  ASSERT_TRUE(Serve("FS98MAIN")) << server->error();
  ASSERT_NE(client->FindWindowByClass("FS98MAIN"), 0u);
  // A folder opened later, say a planted socket's, is not connected into.
  ASSERT_EQ(chmod(folder.c_str(), 0770), 0);
  // A fresh Ipc, because client already found the class while the folder was still 0700.
  EXPECT_EQ(MakeSystemIpc()->FindWindowByClass("FS98MAIN"), 0u);
  std::unique_ptr<Ipc> other = MakeSystemIpc();
  EXPECT_EQ(other->FindWindowByClass("FS98MAIN"), 0u);
  EXPECT_EQ(other->LastError(), static_cast<std::uint32_t>(EACCES));
}

TEST_F(IpcTrustTest, AFolderOfAnotherUserIsRefusedByBothSides) {
  if (!Privileged()) GTEST_SKIP() << "needs root to give a folder away";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  // The mode stays 0700, so the owner alone is what both sides can object to.
  ASSERT_EQ(chown(folder.c_str(), kOtherUid, kOtherUid), 0);
  EXPECT_FALSE(Serve("FS98MAIN"));
  EXPECT_NE(server->error().find("another user"), std::string::npos) << server->error();
  EXPECT_EQ(client->FindWindowByClass("FS98MAIN"), 0u);
  EXPECT_EQ(client->LastError(), static_cast<std::uint32_t>(EACCES));
}

TEST_F(IpcTrustTest, AMappingOpenToOthersOrOfAnotherUserIsRefusedAndTold) {
  ASSERT_TRUE(Serve("FS98MAIN")) << server->error();
  const std::string name = "MERROWTEST:TRUST:" + std::to_string(getpid());
  const CreatedMapping mapping = client->CreateMapping(name.c_str(), 64);
  ASSERT_NE(mapping.handle, 0u);
  // A second descriptor on the client's object, through which its mode and owner are changed
  // between the server's attempts to open it.
  const int fd = shm_open(posix::ShmNameForMapping(name).c_str(), O_RDWR, 0);
  ASSERT_GE(fd, 0);
  EXPECT_NE(server->OpenMapping(name), nullptr);

  ASSERT_EQ(fchmod(fd, 0644), 0);
  EXPECT_EQ(server->OpenMapping(name), nullptr);
  EXPECT_TRUE(refusals.Has("open to others (mode 0644)"));
  // A refusal is not remembered: once the mode is private again, the same name opens.
  ASSERT_EQ(fchmod(fd, 0600), 0);
  EXPECT_NE(server->OpenMapping(name), nullptr);
  if (Privileged()) {
    // Root can still open the object after this, so the refusal comes from the owner check and not
    // from a failed open.
    ASSERT_EQ(fchown(fd, kOtherUid, kOtherUid), 0);
    EXPECT_EQ(server->OpenMapping(name), nullptr);
    EXPECT_TRUE(refusals.Has("belongs to uid 65534"));
  }
  close(fd);
  client->CloseMapping(mapping.handle);
}

// Runs body in a child process as another user; the child's exit code.
int RunAsOtherUser(void (*body)(const std::string&), const std::string& path) {
  const pid_t child = fork();
  if (child == 0) {
    // The group goes first: once the uid is given up, the process may no longer change its gid.
    if (setresgid(kOtherUid, kOtherUid, kOtherUid) != 0 ||
        setresuid(kOtherUid, kOtherUid, kOtherUid) != 0) {
      _exit(90);
    }
    body(path);
    // _exit leaves without running the test program's own cleanup a second time in the child.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // 99 stands for a child that ended by a signal and so has no exit code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST_F(IpcTrustTest, TheServerClosesOnAPeerOfAnotherUser) {
  if (!Privileged()) GTEST_SKIP() << "needs root to run a peer as another user";
  ASSERT_TRUE(Serve("FS98MAIN")) << server->error();
  // Only for the peer to reach the socket at all; the server checked the folder when it began.
  const std::string socketPath = folder + "/FS98MAIN.sock";
  // The other user needs search permission on both folders and write permission on the socket to
  // connect.
  ASSERT_EQ(chmod(parent.c_str(), 0711), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0711), 0);
  ASSERT_EQ(chmod(socketPath.c_str(), 0777), 0);
  // Runs in the child, where test assertions would not reach the parent, so the exit code tells
  // the step: 91 no connection, 92 nothing within five seconds, 93 a byte or an error where the
  // close was expected.
  const int exitCode = RunAsOtherUser(
      [](const std::string& path) {
        int error = 0;
        const int fd = posix::ConnectUnixSocket(path, 5000, error);
        if (fd < 0) _exit(91);
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, 5000) <= 0) _exit(92);
        std::uint8_t byte = 0;
        // Closed without the greeting every accepted peer gets first.
        _exit(recv(fd, &byte, 1, 0) == 0 ? 0 : 93);
      },
      socketPath);
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(refusals.Has("a client of window class \"FS98MAIN\": it runs as uid 65534"));
}

TEST_F(IpcTrustTest, TheClientRefusesAServerOfAnotherUser) {
  if (!Privileged()) GTEST_SKIP() << "needs root to run a server as another user";
  ASSERT_TRUE(Serve("FS98MAIN")) << server->error();  // makes the folder
  const std::string socketPath = folder + "/UIPCMAIN.sock";
  sockaddr_un address{};
  ASSERT_TRUE(posix::MakeSocketAddress(socketPath, address));
  const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listening, 0);
  // Bound by the parent, so the socket can lie in our private folder; the child only inherits the
  // descriptor.
  ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  int listened[2] = {-1, -1};
  ASSERT_EQ(pipe(listened), 0);
  // The listener's credentials are those of the process that calls listen().
  const pid_t child = fork();
  if (child == 0) {
    // The uid must change before listen, or the client would see our own user at the other end.
    if (setresuid(kOtherUid, kOtherUid, kOtherUid) != 0 || listen(listening, 4) != 0) _exit(90);
    // Tells the parent that listening has begun; a client that came earlier would be refused the
    // connection for that reason and not for the uid.
    const char ready = 1;
    if (write(listened[1], &ready, 1) != 1) _exit(91);
    // Sent to every caller, so that the client is not turned away merely because the server stays
    // silent.
    const std::uint8_t greeting[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (;;) {
      const int fd = accept(listening, nullptr, nullptr);
      if (fd >= 0) send(fd, greeting, sizeof greeting, MSG_NOSIGNAL);
    }
  }
  close(listening);
  char ready = 0;
  ASSERT_EQ(read(listened[0], &ready, 1), 1);
  close(listened[0]);
  close(listened[1]);
  EXPECT_EQ(client->FindWindowByClass("UIPCMAIN"), 0u);
  EXPECT_EQ(client->LastError(), static_cast<std::uint32_t>(EACCES));
  // The class served by our own user is still found by the same client, so the refusal concerns
  // only the other server.
  EXPECT_NE(client->FindWindowByClass("FS98MAIN"), 0u);
  // The child accepts for ever, so it has to be killed; waitpid then collects it.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

}  // namespace
}  // namespace merrow::platform
