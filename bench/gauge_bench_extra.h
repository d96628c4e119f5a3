#pragma once
// What a module's bench program measures beyond the update paths every module has.

#include "bench/ratio_reporter.h"

namespace merrow::bench {

void RegisterExtraBenchmarks();
// Lines printed after the update paths' lines.
void PrintExtraLines(const RatioReporter& reporter);

}  // namespace merrow::bench
