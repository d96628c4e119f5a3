#pragma once
// What a module's bench program measures beyond the update paths every module has.

#include "bench/installed_module.h"
#include "bench/ratio_reporter.h"

namespace merrow::bench {

// Runs before the module's first install.
void PrepareModule();
// The extra benchmarks run with the module installed.
void RegisterExtraBenchmarks(InstalledModule& module);
// Lines printed after the update paths' lines; false when an extra benchmark failed.
bool PrintExtraLines(const RatioReporter& reporter);

}  // namespace merrow::bench
