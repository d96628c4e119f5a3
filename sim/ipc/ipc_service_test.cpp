/*
 * Runs the IPC service with no real windows or messages, on a fake message registry and a fake
 * server. Requests reach the service either through the script's serve command, which registers
 * the message and then hands class names to the server, or through direct calls to Answer. A
 * mapping is a byte vector that the fake server owns: a test lays a request into it, calls Answer
 * and reads the reply from the same bytes. Counters in the fake server show whether a region was
 * opened, and whether it was released again.
 */
#include "sim/ipc/ipc_service.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/little_endian.h"
#include "platform/fake/fake_ipc.h"
#include "sim/ipc/serve_command.h"

namespace merrow::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Stands in for the platform's server: it records what is served and lends out mappings from a map
// the test fills.
class FakeServer : public platform::IpcServer {
 public:
  struct Served {
    std::uint32_t message;
    platform::IpcHandler handler;
  };

  bool Serve(const std::string& className, std::uint32_t message,
             platform::IpcHandler handler) override {
    // The first handler of a class stays. A second Serve changes only error_, which the command
    // then prints as its error text.
    if (served.count(className) != 0) {
      error_ = "the class is served already";
      return false;
    }
    served[className] = {message, std::move(handler)};
    return true;
  }
  std::string error() const override { return error_; }
  std::unique_ptr<platform::MappedRegion> OpenMapping(const std::string& name) override {
    const auto found = mappings.find(name);
    if (found == mappings.end()) return nullptr;
    // Counts found mappings only, so a request for an unknown name leaves it as it was.
    ++opened;
    // The region works on the bytes inside mappings, so the entry must stay in place while the
    // region lives.
    return std::make_unique<Region>(found->second, liveRegions);
  }
  void StopAll() override { stopped = true; }
  void RefuseForTest(const std::string& why) { Refuse(why); }

  std::map<std::string, Served> served;
  std::map<std::string, Bytes> mappings;
  int opened = 0;
  int liveRegions = 0;
  bool stopped = false;

 private:
  // Counts itself in and out of liveRegions by reference, so the server must outlive its regions.
  class Region : public platform::MemoryRegion {
   public:
    Region(Bytes& bytes, int& live) : MemoryRegion(bytes), live_(live) { ++live_; }
    ~Region() override { --live_; }

   private:
    int& live_;
  };
  std::string error_;
};

// One read and its terminator: 16 bytes of header, the room for the answer, then 4 bytes. With
// sizeBytes 4 that is 24 bytes, the answer at 16 to 19. The zero fill already supplies the
// destination and the terminator.
Bytes ReadRequest(std::uint32_t offset, std::uint32_t sizeBytes) {
  Bytes request(16 + sizeBytes + 4, 0);
  formats::StoreLittleEndian(1, request.data(), 4);
  formats::StoreLittleEndian(offset, request.data() + 4, 4);
  formats::StoreLittleEndian(sizeBytes, request.data() + 8, 4);
  return request;
}

class IpcServiceTest : public ::testing::Test {
 protected:
  IpcServiceTest() { AddServeCommand(script, service); }

  // The order of the members matters: service refers to the three above it, so they are built
  // before it and destroyed after it.
  SimState state;
  platform::FakeIpc ipc;
  FakeServer server;
  IpcService service{state, ipc, server};
  Script script;
};

TEST_F(IpcServiceTest, ServesClassesUnderTheLinkMessage) {
  EXPECT_EQ(script.RunLine("serve FS98MAIN"), R"({"serve": "FS98MAIN", "ok": true})");
  EXPECT_EQ(script.RunLine("serve UIPCMAIN"), R"({"serve": "UIPCMAIN", "ok": true})");
  ASSERT_EQ(server.served.size(), 2u);
  // The spelling differs in case from the one in the registration error, so this holds only if
  // both give the same message number.
  EXPECT_EQ(server.served["FS98MAIN"].message, ipc.RegisterMessage("FsasmLib:IPC"));
  EXPECT_EQ(script.RunLine("serve FS98MAIN"), R"({"error": "serve: the class is served already"})");
  // Checks the start of the reply alone, which leaves the wording of the error open.
  EXPECT_EQ(script.RunLine("serve").rfind(R"({"error": )", 0), 0u);
}

TEST_F(IpcServiceTest, ServesSeveralClassesAtOnceAndTellsEach) {
  std::vector<std::string> told;
  service.SetServedObserver([&told](const std::string& name) { told.push_back(name); });
  EXPECT_EQ(script.RunLine("serve FS6MAIN FS98MAIN"),
            R"({"serve": "FS6MAIN FS98MAIN", "ok": true})");
  EXPECT_EQ(server.served.size(), 2u);
  EXPECT_EQ(told, (std::vector<std::string>{"FS6MAIN", "FS98MAIN"}));
  // Classes are served from left to right and earlier ones are not undone, so the observer hears
  // of a third class although the command fails.
  EXPECT_EQ(script.RunLine("serve UIPCMAIN FS98MAIN"),
            R"({"error": "serve: the class is served already"})");
  EXPECT_EQ(told.size(), 3u) << "UIPCMAIN was served before FS98MAIN failed";
}

TEST_F(IpcServiceTest, AFailedRegistrationIsAnError) {
  // Set after the service was built, which shows that the message is registered on serving a class
  // and not in the constructor.
  ipc.failRegisterMessage = true;
  EXPECT_EQ(script.RunLine("serve FS6MAIN"),
            R"({"error": "serve: cannot register the message \"FSASMLIB:IPC\""})");
  EXPECT_TRUE(server.served.empty());
}

TEST_F(IpcServiceTest, OpensTheClientsMappingForEachRequestOnly) {
  const std::string name = "FSASMLIB:IPC:1A4:1";
  server.mappings[name] = ReadRequest(0x3304, 4);
  platform::IpcRequest request;
  request.atomName = name;

  EXPECT_EQ(service.Answer(request), 1u);
  EXPECT_EQ(formats::LoadU32(server.mappings[name].data() + 16), 0x19980005u);
  EXPECT_EQ(server.liveRegions, 0);

  // A region kept from the first request would leave opened at 1 and miss the new bytes.
  server.mappings[name] = ReadRequest(0x3308, 4);  // the client re-created its mapping
  EXPECT_EQ(service.Answer(request), 1u);
  EXPECT_EQ(formats::LoadU32(server.mappings[name].data() + 16), 0xFADE0001u);
  EXPECT_EQ(server.opened, 2);
  EXPECT_EQ(server.liveRegions, 0);
}

TEST_F(IpcServiceTest, AnswersZeroWithoutAUsableMapping) {
  platform::IpcRequest request;
  EXPECT_EQ(service.Answer(request), 0u) << "no atom name";
  request.atomName = "FSASMLIB:IPC:1A4:1";
  EXPECT_EQ(service.Answer(request), 0u) << "no such mapping";
  // Three bytes cannot hold even the 4-byte terminator. The mapping does exist, so this is the one
  // case that counts in opened.
  server.mappings[request.atomName] = Bytes{2, 0, 0};
  EXPECT_EQ(service.Answer(request), 0u) << "a malformed request";
  EXPECT_EQ(server.opened, 1);
  EXPECT_EQ(server.liveRegions, 0);
}

TEST_F(IpcServiceTest, StopAllStopsTheServer) {
  service.StopAll();
  EXPECT_TRUE(server.stopped);
}

TEST(IpcServiceLogTest, ARefusalIsLoggedAgainOnlyAtEachDoubledCount) {
  SimState state;
  platform::FakeIpc ipc;
  FakeServer server;
  std::ostringstream log;
  IpcService service(state, ipc, server, log);
  // Nine equal refusals give lines at counts 1, 2, 4 and 8, and the ninth stays silent. The other
  // text after them starts a count of its own.
  for (int i = 0; i < 9; ++i) server.RefuseForTest("a client: it runs as uid 1");
  server.RefuseForTest("the mapping M: it is open to others (mode 0644)");
  EXPECT_EQ(log.str(),
            "fsim: refused a client: it runs as uid 1\n"
            "fsim: refused a client: it runs as uid 1 (2 times)\n"
            "fsim: refused a client: it runs as uid 1 (4 times)\n"
            "fsim: refused a client: it runs as uid 1 (8 times)\n"
            "fsim: refused the mapping M: it is open to others (mode 0644)\n");
}

}  // namespace
}  // namespace merrow::sim
