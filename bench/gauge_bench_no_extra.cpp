/*
 * Fills the extra-benchmark hooks with no-ops and reports success.
 */
#include "bench/gauge_bench_extra.h"

namespace merrow::bench {

void PrepareModule() {}
void RegisterExtraBenchmarks(InstalledModule&) {}
bool PrintExtraLines(const RatioReporter&) {
  return true;
}

}  // namespace merrow::bench
