/*
 * Carries engine state between the simulator and the form's per-tick effects. EngineEffect turns
 * fuel flow into two light switch bits. EngineBurnout stores throttle readings in the histories,
 * derives the smoke switch from them and may then set engine failure flags. The histories and
 * HistoryIndex live in the form and carry over from tick to tick, so a result depends on the last
 * 1201 calls and not just on the current lever.
 */
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "companion/frm_merrow_ft.h"
#include "companion/logged_link.h"
#include "platform/little_endian.h"

namespace merrow::companion {
namespace {

constexpr std::uint32_t kEngine1FuelFlowOffset = 0x0918;
constexpr std::uint32_t kEngine2FuelFlowOffset = 0x09B0;
constexpr std::uint32_t kFuelFlowBytes = 8;
constexpr std::uint32_t kLightSwitchesOffset = 0x0D0C;
constexpr std::uint32_t kLightSwitchesBytes = 2;
constexpr std::uint8_t kEngine1LightBit = 0x10;
constexpr std::uint8_t kEngine2LightBit = 0x02;

constexpr std::uint32_t kEngine1ThrottleOffset = 0x088C;
constexpr std::uint32_t kEngine2ThrottleOffset = 0x0924;
constexpr std::uint32_t kThrottleBytes = 2;
constexpr std::uint32_t kSmokeSwitchOffset = 0x05D8;
constexpr std::uint32_t kSmokeSwitchBytes = 2;
constexpr std::uint32_t kEngineFailuresOffset = 0x0B6B;
constexpr std::uint32_t kEngineFailuresReadBytes = 1;
constexpr std::uint32_t kEngineFailuresWriteBytes = 2;
constexpr std::uint8_t kEngine1FailureBit = 0x01;
constexpr std::uint8_t kEngine2FailureBit = 0x02;

constexpr std::int16_t kLastHistoryIndex = 1200;
constexpr double kThrottleThreshold = 13400.0;
constexpr double kSumDivisor = 1200.0;
constexpr double kFailureScale = 2984.0;
constexpr double kFailureScaleStep = 10.0;

double FuelFlowIn(const std::array<std::uint8_t, kFuelFlowBytes>& bytes) {
  // The eight bytes are put together as an integer first and its bits then taken as a double, so
  // the result does not depend on the host's byte order.
  return std::bit_cast<double>(platform::LoadLittleEndian(bytes.data(), bytes.size()));
}

// The lever reading as the signed number it is: a reverse lever stays below zero.
std::int16_t ThrottleIn(const std::array<std::uint8_t, kThrottleBytes>& bytes) {
  // Bytes 00 F0 load as 61440 and become -4096.
  return static_cast<std::int16_t>(platform::LoadU16(bytes.data()));
}

void SetBit(std::uint8_t& byte, std::uint8_t bit, bool on) {
  // The operators work on int, and ~bit sets its upper bits, so the result is cut back to a byte.
  // Clearing 0x10 in 0x13 leaves 0x03.
  byte = static_cast<std::uint8_t>(on ? byte | bit : byte & ~bit);
}

// Above 0 exactly when the mean of the slots is above the threshold.
double ExcessSum(const frmMerrowFT::ThrottleHistory& history) {
  double sum = 0.0;
  for (const std::int32_t slot : history) {
    sum += (static_cast<double>(slot) - kThrottleThreshold) / kSumDivisor;
  }
  return sum;
}

}  // namespace

void frmMerrowFT::EngineEffect() {
  std::array<std::uint8_t, kFuelFlowBytes> flow1{};
  std::array<std::uint8_t, kFuelFlowBytes> flow2{};
  LinkReadLogged(*this, link_, kEngine1FuelFlowOffset, kFuelFlowBytes, flow1.data());
  LinkReadLogged(*this, link_, kEngine2FuelFlowOffset, kFuelFlowBytes, flow2.data());
  std::array<std::uint8_t, kLightSwitchesBytes> lights{};
  LinkReadLogged(*this, link_, kLightSwitchesOffset, kLightSwitchesBytes, lights.data());
  // Just these two bits change; the rest of the buffer goes back as it was read. A flow other than
  // zero counts as running, however small.
  SetBit(lights[0], kEngine1LightBit, FuelFlowIn(flow1) != 0.0);
  SetBit(lights[0], kEngine2LightBit, FuelFlowIn(flow2) != 0.0);
  LinkWriteLogged(*this, link_, kLightSwitchesOffset, kLightSwitchesBytes, lights.data());
}

void frmMerrowFT::EngineBurnout() {
  // Moves on before storing, so the first sample after index 0 lands in slot 1. The index advances
  // even when both reads fail, which keeps one slot per tick.
  HistoryIndex = HistoryIndex >= kLastHistoryIndex ? std::int16_t{0}
                                                   : static_cast<std::int16_t>(HistoryIndex + 1);
  const auto slot = static_cast<std::size_t>(HistoryIndex);
  for (const auto& [offset, history] : {std::pair{kEngine1ThrottleOffset, &ThrottleHistory1},
                                        std::pair{kEngine2ThrottleOffset, &ThrottleHistory2}}) {
    std::array<std::uint8_t, kThrottleBytes> lever{};
    // On a failed read the slot keeps its sample from 1201 ticks ago, which still counts in the
    // sum.
    if (LinkReadLogged(*this, link_, offset, kThrottleBytes, lever.data())) {
      history->at(slot) = ThrottleIn(lever);
    }
  }

  // Summed after both levers are stored, so smoke and failure odds rest on the same samples, this
  // tick's included.
  const double sum1 = ExcessSum(ThrottleHistory1);
  const double sum2 = ExcessSum(ThrottleHistory2);
  const std::array<std::uint8_t, kSmokeSwitchBytes> smoke{
      static_cast<std::uint8_t>(sum1 > 0.0 || sum2 > 0.0 ? 1 : 0), 0};
  // Written on every tick, also as 0, so the smoke goes off again once neither sum is above zero.
  LinkWriteLogged(*this, link_, kSmokeSwitchOffset, kSmokeSwitchBytes, smoke.data());

  for (const auto& [sum, failureBit] :
       {std::pair{sum1, kEngine1FailureBit}, std::pair{sum2, kEngine2FailureBit}}) {
    // Skipped before the draw, so an engine without excess takes no number from the generator.
    if (!(sum > 0.0)) continue;
    // One chance in n per tick; an n of 1 or less makes the failure certain.
    const double n = std::floor((kFailureScale - sum) / kFailureScaleStep);
    // A sum of 1000 gives n = floor(198.4) = 198: a draw of 0.005 makes 0.99 and fails, 0.006
    // makes 1.188 and does not.
    const bool fails = random_.Next() * n < 1.0;
    if (!fails) continue;
    std::array<std::uint8_t, kEngineFailuresWriteBytes> failures{};
    // Without the simulator's current flags there is nothing sound to write back.
    if (!LinkReadLogged(*this, link_, kEngineFailuresOffset, kEngineFailuresReadBytes,
                        failures.data())) {
      // The draw is spent and this failure dropped; the engine draws afresh next tick if its sum
      // is still above zero.
      continue;
    }
    // The flags are read again for each engine, so when both fail on one tick the second pass
    // finds 0x01 already set and writes 0x03.
    failures[0] = static_cast<std::uint8_t>(failures[0] | failureBit);
    LinkWriteLogged(*this, link_, kEngineFailuresOffset, kEngineFailuresWriteBytes,
                    failures.data());
  }
}

}  // namespace merrow::companion
