// The Win32 server opens a client's mapping only where its pages are committed and writable.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ipc_server.h"

namespace merrow::platform {
namespace {

constexpr DWORD kMappingBytes = 0x10000;
constexpr std::size_t kPageBytes = 0x1000;

// The fixture plays the client inside the test's own process: it creates the section and the
// server opens it again by name, so bytes written through one view show up in the other.
class Win32IpcServerTest : public ::testing::Test {
 protected:
  Win32IpcServerTest() {
    server->SetRefusalLog([this](const std::string& why) { refusals.push_back(why); });
  }
  ~Win32IpcServerTest() override {
    if (view != nullptr) UnmapViewOfFile(view);
    if (mapping != nullptr) CloseHandle(mapping);
  }
  // A client's page-file mapping; with SEC_RESERVE its pages are only reserved.
  void CreateClientMapping(DWORD reserve) {
    mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE | reserve, 0,
                                 kMappingBytes, name.c_str());
    ASSERT_NE(mapping, nullptr);
    view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0);
    ASSERT_NE(view, nullptr);
  }

  // The process id keeps test runs that overlap from opening each other's section.
  const std::string name = "MERROWTEST:WIN32:" + std::to_string(GetCurrentProcessId());
  std::unique_ptr<IpcServer> server = MakeSystemIpcServer();
  std::vector<std::string> refusals;
  HANDLE mapping = nullptr;
  void* view = nullptr;
};

TEST_F(Win32IpcServerTest, ACommittedMappingIsCopiedOutAndIn) {
  CreateClientMapping(SEC_COMMIT);
  // The last byte, at 0xFFFF, shows that the region reaches the mapping's end and not just its
  // first page.
  static_cast<std::uint8_t*>(view)[kMappingBytes - 1] = 0xCD;
  const auto region = server->OpenMapping(name);
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->size(), kMappingBytes);
  std::vector<std::uint8_t> copy(kMappingBytes);
  ASSERT_TRUE(region->CopyOut(0, copy));
  EXPECT_EQ(copy.back(), 0xCD);
  const std::uint8_t answer = 0x42;
  ASSERT_TRUE(region->CopyIn(1, {&answer, 1}));
  EXPECT_EQ(static_cast<std::uint8_t*>(view)[1], 0x42);
  // Two bytes from 0xFFFF would end at 0x10001, one past the size, so the copy must be refused as
  // a whole.
  EXPECT_FALSE(region->CopyOut(kMappingBytes - 1, {copy.data(), 2}));
  EXPECT_TRUE(refusals.empty());
}

TEST_F(Win32IpcServerTest, AMappingWhosePagesAreOnlyReservedIsRefused) {
  // Such a section can still be opened and mapped; only the query of its page state tells the
  // server that nothing lies behind it.
  CreateClientMapping(SEC_RESERVE);
  EXPECT_EQ(server->OpenMapping(name), nullptr);
  ASSERT_EQ(refusals.size(), 1u);
  EXPECT_NE(refusals[0].find("not committed"), std::string::npos) << refusals[0];
}

TEST_F(Win32IpcServerTest, OnlyTheCommittedPagesInFrontAreServed) {
  CreateClientMapping(SEC_RESERVE);
  // Commits the first of the 16 pages. The other 15 stay reserved, so the run of pages with equal
  // state ends after 0x1000 bytes.
  ASSERT_NE(VirtualAlloc(view, kPageBytes, MEM_COMMIT, PAGE_READWRITE), nullptr);
  const auto region = server->OpenMapping(name);
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->size(), kPageBytes);
}

}  // namespace
}  // namespace merrow::platform
