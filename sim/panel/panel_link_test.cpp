// A module's update that talks to fsim's own server through the real POSIX stand-in, as the
// fuel computer's transfer does: the host holds nothing the server needs while it runs.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "link/batched_link.h"
#include "platform/ipc.h"
#include "platform/ipc_server.h"
#include "sim/ipc/ipc_service.h"
#include "sim/panel/fake_gauge.h"
#include "sim/panel/panel_host.h"
#include "tests/support/temp_folder.h"

namespace merrow::sim::panel {
namespace {

class PanelLinkTest : public testing::Test {
 protected:
  // Runs after the members are built, so the folder already exists when its path goes into the
  // environment.
  PanelLinkTest() { setenv("MERROW_SIM_DIR", folder.File("sim").c_str(), 1); }
  ~PanelLinkTest() override {
    // The members go only after this body, so the server stops while the service that works with
    // it is still there.
    server->StopAll();
    unsetenv("MERROW_SIM_DIR");
  }

  test_support::TempFolder folder{"merrow-panel-link-test"};
  SimState state;
  std::unique_ptr<platform::Ipc> ipc = platform::MakeSystemIpc();
  std::unique_ptr<platform::IpcServer> server = platform::MakeSystemIpcServer();
  IpcService service{state, *ipc, *server};
  FakeGauge gauge;
  std::unique_ptr<render::TextRasterizer> fonts = render::MakeBuiltinTextRasterizer();
};

TEST_F(PanelLinkTest, AnUpdateWritesALevelThroughFsimsServerAndReadsTheFuelItMakes) {
  PanelHost host(state, gauge.resources, *fonts, gauge.modules);
  service.Serve("FS98MAIN");
  host.variables().SetNumber(0x124, 8000);
  // The tank starts empty, so any fuel found later must come from the level the module writes.
  host.variables().SetNumber(0x126, 0);

  gauge::StaticElement root;
  root.header.kind = gauge::ElementKind::kStatic;
  root.header.resourceId = 4000;
  gauge.AddBitmap(4000, {"g"}, {{'g', render::Pixel{100, 100, 100, 255}}});
  gauge.SetRoot(root.header);

  bool processed = false;
  std::uint32_t capacity = 0;
  // Not a possible amount, so an update that stops early cannot pass for one that read the fuel.
  double leftFuel = -1.0;
  gauge.onUpdate = [&] {
    link::BatchedLink link(*ipc);
    link.LinkInit();
    const platform::WindowHandle window = ipc->FindWindowByClass("FS98MAIN");
    // A failed assertion leaves only this function, not the test; the checks after Update then
    // fail on the starting values.
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(link.LinkOpen(window, 0x10000, 2000));
    // This level counts as a quarter of the tank, so a capacity of 8000 gives 2000.
    const std::int32_t quarterFull = 2097152;
    link.LinkBegin();
    // The write and the read go out in one process call, so the server has to answer both while
    // the host is still inside Update.
    link.LinkWrite(0x0B7C, 4, &quarterFull);
    link.LinkRead(0x0B80, 4, &capacity);
    processed = link.LinkProcess();
    link.LinkClose();
    gauge::MODULE_VAR fuel{};
    fuel.id = 0x130;
    gauge.services().initialize_var(&fuel);  // a first lookup would only initialise it
    gauge.services().lookup_var(&fuel);
    leftFuel = fuel.value.number;
  };
  gauge.LoadInto(host);
  host.Update(1);

  EXPECT_TRUE(processed) << "answered within the time-out while the update ran";
  EXPECT_EQ(capacity, 8000u);
  EXPECT_EQ(leftFuel, 2000.0);
  EXPECT_EQ(state.TakeWrites().size(), 1u);
}

}  // namespace
}  // namespace merrow::sim::panel
