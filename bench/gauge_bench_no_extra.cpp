#include "bench/gauge_bench_extra.h"

namespace merrow::bench {

void RegisterExtraBenchmarks() {}
void PrintExtraLines(const RatioReporter&) {}

}  // namespace merrow::bench
