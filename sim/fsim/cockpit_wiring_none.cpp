/*
 * Takes the place of the cockpit page in builds without it, so callers need no build switch of
 * their own.
 */
#include "sim/fsim/cockpit_wiring.h"
#include "sim/fsim/start_error.h"

namespace merrow::sim {

void CheckCockpitOptions(const FsimOptions& options) {
  if (options.httpAddress) throw StartError("--http: this build of fsim has no cockpit page");
}

std::unique_ptr<CockpitPage> OpenCockpitPage(const FsimOptions& options, Script&, panel::PanelHost&,
                                             SimState&, std::mutex&) {
  // Checked here too, so a null page can only mean that --http was not given.
  CheckCockpitOptions(options);
  return nullptr;
}

}  // namespace merrow::sim
