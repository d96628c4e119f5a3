/*
 * Sets up a Wine prefix in a temporary folder by running Wine's own tools through RunProgram, and
 * stops its server after the setup and again before the folder is deleted.
 */
#include "tests/harness/private_wine_prefix.h"

#include <cstdlib>

namespace merrow::e2e {

PrivateWinePrefix::PrivateWinePrefix(const Target& windowsBuild) {
  // A copy, so the new wineHome does not reach other users of the build's target.
  Target target = windowsBuild;
  target.wineHome = home_.path();
  WriteFile(home_.File(".asoundrc"),
            "pcm.!default { type null }\nctl.!default { type hw card 0 }\n");
  const Finished boot = RunProgram(target, "wineboot", {"--init"}, home_.path(), 600s);
  const Finished graphics =
      RunProgram(target, "reg",
                 {"add", "HKCU\\Software\\Wine\\Drivers", "/v", "Graphics", "/t", "REG_SZ", "/d",
                  "null", "/f"},
                 home_.path(), 120s);
  // The desktop that wineboot started knows no display driver yet: Wine starts anew.
  StopWine();
  ready_ = boot.exitCode == 0 && graphics.exitCode == 0;
}

PrivateWinePrefix::~PrivateWinePrefix() {
  StopWine();
}

void PrivateWinePrefix::StopWine() const {
  const std::string prefix = "WINEPREFIX='" + home_.path() + "/prefix' ";
  // The first call ends the server, the second waits until it is gone; the semicolon runs the
  // second even if the first fails.
  const std::string stop = prefix + "wineserver -k 2>/dev/null; " + prefix + "wineserver -w";
  [[maybe_unused]] const int ignored = std::system(stop.c_str());
}

}  // namespace merrow::e2e
