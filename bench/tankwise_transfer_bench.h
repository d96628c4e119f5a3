#pragma once
// The fuel computer's fuel transfer through the module's own entries, against fsim.

#include "bench/installed_module.h"
#include "bench/ratio_reporter.h"

namespace merrow::bench {

// Builds the module's link over IPC services whose own allocations are not counted; before
// the module's first install.
void PrepareTransferLink();
void RegisterTransferBenchmark(InstalledModule& module);
// False when the transfer failed to run as a refuel runs.
bool PrintTransferLine(const RatioReporter& reporter);

}  // namespace merrow::bench
