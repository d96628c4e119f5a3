#pragma once
// fsim's wiring of the cockpit page, the one place that knows whether this build has it: a
// build without the page refuses --http and opens none.

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

#include "sim/fsim/fsim_options.h"
#include "sim/model/state.h"
#include "sim/panel/panel_host.h"
#include "sim/script/script.h"

namespace merrow::sim {

class CockpitPage {
 public:
  virtual ~CockpitPage() = default;
  // At the end of each update cycle (the lock held), with the samples the cycle mixed.
  virtual void NoteCycle(std::span<const std::int16_t> panelSamples) = 0;
};

// Checks the page's options before anything starts; throws StartError.
void CheckCockpitOptions(const FsimOptions& options);

// The page the options ask for, serving and told of the panel's key events, its address on
// the log; null without --http. Throws StartError when it cannot listen. With a page, fsim
// runs the update cycles itself, as the simulator does.
std::unique_ptr<CockpitPage> OpenCockpitPage(const FsimOptions& options, Script& script,
                                             panel::PanelHost& panel, SimState& state,
                                             std::mutex& fsimLock);

}  // namespace merrow::sim
