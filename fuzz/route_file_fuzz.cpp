// The companion's route-file loader: the form, over the fakes, loads a companion file of
// arbitrary bytes for the flight the simulator has loaded, then ticks on so that the reports
// of the rows due at the simulator's time are composed and sent.

#include <cstddef>
#include <cstdint>
#include <string>

#include "companion/frm_merrow_ft_fixture.h"

namespace {

constexpr const char* kTitle = "Flying boat A";
constexpr const char* kFlightFolder = "C:\\FS98\\FLIGHTS\\";
constexpr const char* kRoutePath = "C:\\FS98\\FLIGHTS\\Ostsee.CSV";
constexpr int kTicks = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace merrow;
  companion::FormFixture fixture;
  fixture.WriteSettings(std::string("[") + kTitle +
                        "]\r\nMORSETEXT=1\r\nMORSESOUND=1\r\nDEBUG=1\r\n");
  fixture.files.SetFile(kRoutePath, std::string(reinterpret_cast<const char*>(data), size));
  fixture.Show();
  fixture.StartServer(kTitle);
  fixture.server.PokeText(0x3E00, kFlightFolder);
  fixture.server.PokeText(0x3F04, "Ostsee.FLT");
  fixture.server.PokeValue<std::uint8_t>(0x023B, 9);  // the local time, 09:05
  fixture.server.PokeValue<std::uint8_t>(0x023C, 5);
  for (int tick = 0; tick < kTicks && fixture.exits == 0; ++tick) fixture.Tick();
  return 0;
}
