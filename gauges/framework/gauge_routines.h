#pragma once
// The seven routines of a module's gauge header, made from its standard gauge and its own
// hooks, and the guard for its element callbacks and mouse functions. Every entry from the
// host holds the x87 precision at 53 bits for its length, so a module computes the same
// 8-byte doubles whatever precision the host process left the unit in.

#include <cstdint>

#include "gauges/framework/gauge_glue.h"
#include "platform/fpu_precision.h"

namespace merrow::gauge {

// A module's own work around the standard routines: a type with any of the static functions
// AfterInstall(), BeforeUpdate() and BeforeKill(); one it lacks does nothing.
struct NoGaugeHooks {};

template <StandardGauge& Gauge, typename Hooks = NoGaugeHooks>
struct GaugeRoutines {
  static void MERROW_GAUGE_CALL Query() {
    platform::DoublePrecisionScope precision;
    StandardQuery(Gauge);
  }
  static void MERROW_GAUGE_CALL Install(ResourceModule resources) {
    platform::DoublePrecisionScope precision;
    StandardInstall(Gauge, resources);
    if constexpr (requires { Hooks::AfterInstall(); }) Hooks::AfterInstall();
  }
  static void MERROW_GAUGE_CALL Initialize() {
    platform::DoublePrecisionScope precision;
    StandardInitialize(Gauge);
  }
  static void MERROW_GAUGE_CALL Update() {
    platform::DoublePrecisionScope precision;
    if constexpr (requires { Hooks::BeforeUpdate(); }) Hooks::BeforeUpdate();
    StandardUpdate(Gauge);
  }
  static void MERROW_GAUGE_CALL Generate(std::uint32_t phase) {
    platform::DoublePrecisionScope precision;
    StandardGenerate(Gauge, phase);
  }
  static void MERROW_GAUGE_CALL Draw() {
    platform::DoublePrecisionScope precision;
    StandardDraw(Gauge);
  }
  static void MERROW_GAUGE_CALL Kill() {
    platform::DoublePrecisionScope precision;
    if constexpr (requires { Hooks::BeforeKill(); }) Hooks::BeforeKill();
    StandardKill(Gauge);
  }
};

// The gauge header of a module's one gauge, its routines those of GaugeRoutines.
template <StandardGauge& Gauge, typename Hooks = NoGaugeHooks>
constexpr GaugeHeader MakeGaugeHeader(const char* name, ElementHeader** elementList,
                                      std::uint32_t sizeXmm) {
  using Routines = GaugeRoutines<Gauge, Hooks>;
  return GaugeHeader{
      .version = kGaugeHeaderVersion,
      .name = name,
      .elementList = elementList,
      .query = Routines::Query,
      .install = Routines::Install,
      .initialize = Routines::Initialize,
      .update = Routines::Update,
      .generate = Routines::Generate,
      .draw = Routines::Draw,
      .kill = Routines::Kill,
      .sizeXmm = sizeXmm,
  };
}

template <auto Function, typename Result, typename... Params>
Result MERROW_GAUGE_CALL GuardedEntry(Params... params) {
  platform::DoublePrecisionScope precision;
  return Function(params...);
}

template <auto Function, typename Result, typename... Params>
constexpr auto GuardedEntryOf(Result (*)(Params...)) {
  return &GuardedEntry<Function, Result, Params...>;
}

// A module's plain function (an element callback, a mouse function) as the host calls it:
// in the host's calling convention, with the precision held for the call.
template <auto Function>
inline constexpr auto Guarded = GuardedEntryOf<Function>(Function);

}  // namespace merrow::gauge
