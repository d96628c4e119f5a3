// fsim's service over the real POSIX stand-in, with clients that change their objects under it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "link/protocol.h"
#include "platform/ipc.h"
#include "platform/ipc_server.h"
#include "platform/posix/posix_names.h"
#include "sim/ipc/ipc_service.h"
#include "tests/support/temp_folder.h"

namespace merrow::sim {
namespace {

constexpr std::uint32_t kMappingBytes = 0x8000;

// The system's server, with a hook that runs once the client's mapping is open: there a test
// changes the client's object as a hostile client may do at any moment.
class HookedServer : public platform::IpcServer {
 public:
  bool Serve(const std::string& className, std::uint32_t message,
             platform::IpcHandler handler) override {
    return system_->Serve(className, message, std::move(handler));
  }
  std::string error() const override { return system_->error(); }
  void StopAll() override { system_->StopAll(); }
  std::unique_ptr<platform::MappedRegion> OpenMapping(const std::string& name) override {
    auto region = system_->OpenMapping(name);
    if (afterOpen) afterOpen();
    return region;
  }
  std::function<void()> afterOpen;

 private:
  std::unique_ptr<platform::IpcServer> system_ = platform::MakeSystemIpcServer();
};

class IpcServicePosixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(setenv("MERROW_SIM_DIR", folder.path().c_str(), 1), 0);
    const platform::CreatedMapping mapping = client->CreateMapping(name.c_str(), kMappingBytes);
    ASSERT_NE(mapping.handle, 0u);
    view = static_cast<std::uint8_t*>(client->MapView(mapping.handle));
    ASSERT_NE(view, nullptr);
    request.atomName = name;
  }
  void TearDown() override { unsetenv("MERROW_SIM_DIR"); }

  // A write of 0x5000 bytes at 0x0100 and a read of the server version behind it.
  void LayLongRequest() {
    std::uint8_t* at = link::PutWriteHeader(view, 0x0100, 0x5000);
    std::fill(at, at + 0x5000, 0x5A);
    at = link::PutReadHeader(at + 0x5000, 0x3304, 4, 1);
    link::PutTerminator(at + 4);
  }

  void ResizeObject(off_t sizeBytes) {
    const int fd = shm_open(platform::posix::ShmNameForMapping(name).c_str(), O_RDWR, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(ftruncate(fd, sizeBytes), 0);
    close(fd);
  }

  test_support::TempFolder folder{"merrow-service-test"};
  std::unique_ptr<platform::Ipc> client = platform::MakeSystemIpc();
  const std::string name = "MERROWTEST:SERVICE:" + std::to_string(getpid());
  std::uint8_t* view = nullptr;
  SimState state;
  HookedServer server;
  IpcService service{state, *client, server};
  platform::IpcRequest request;
};

TEST_F(IpcServicePosixTest, AClientThatShrinksItsObjectMidRequestIsRefusedAndNothingChanges) {
  LayLongRequest();
  server.afterOpen = [this] { ResizeObject(4096); };
  EXPECT_EQ(service.Answer(request), 0u);
  EXPECT_TRUE(state.TakeWrites().empty());
  EXPECT_EQ(state.Read(0x0100, 1)[0], 0);

  // Grown back and laid anew, the same mapping is served again.
  server.afterOpen = nullptr;
  ResizeObject(kMappingBytes);
  LayLongRequest();
  EXPECT_EQ(service.Answer(request), 1u);
  EXPECT_EQ(state.TakeWrites().size(), 1u);
  std::uint32_t version = 0;
  std::memcpy(&version, view + 12 + 0x5000 + 16, 4);
  EXPECT_EQ(version, 0x19980005u);
}

}  // namespace
}  // namespace merrow::sim
