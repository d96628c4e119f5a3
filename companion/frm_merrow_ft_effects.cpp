// The form's effects: RunEffects and the effects it runs, with their reads and writes.

#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "companion/burnout.h"
#include "companion/engine_lights.h"
#include "companion/frm_merrow_ft.h"
#include "companion/water_glue.h"
#include "formats/little_endian.h"

namespace merrow::companion {
namespace {

constexpr std::uint32_t kOnGroundOffset = 0x0366;
constexpr std::uint32_t kOnGroundBytes = 2;
constexpr std::uint8_t kOnGround = 1;
constexpr std::uint32_t kSurfaceTypeOffset = 0x31E8;
constexpr std::uint32_t kSurfaceTypeBytes = 4;
constexpr std::uint8_t kWaterSurface = 2;

constexpr std::uint32_t kEngine1FuelFlowOffset = 0x0918;
constexpr std::uint32_t kEngine2FuelFlowOffset = 0x09B0;
constexpr std::uint32_t kFuelFlowBytes = 8;
constexpr std::uint32_t kLightSwitchesOffset = 0x0D0C;
constexpr std::uint32_t kLightSwitchesBytes = 2;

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

constexpr std::uint32_t kGroundSpeedOffset = 0x02B4;
constexpr std::uint32_t kGroundSpeedBytes = 4;
constexpr std::uint32_t kSurfaceWindOffset = 0x0E90;
constexpr std::uint32_t kSurfaceWindBytes = 2;
constexpr std::uint32_t kHeadingOffset = 0x0580;
constexpr std::uint32_t kHeadingBytes = 4;
constexpr std::uint32_t kFlapsControlOffset = 0x0BDC;
constexpr std::uint32_t kFlapsControlBytes = 4;

// The eight bytes are the bit pattern of a double, lowest byte first: 00 00 00 00 00 00 F0 3F
// gives 1.0. A numeric cast instead of bit_cast would turn that pattern into a huge number.
double FuelFlowIn(const std::array<std::uint8_t, kFuelFlowBytes>& bytes) {
  return std::bit_cast<double>(formats::LoadLittleEndian(bytes.data(), bytes.size()));
}

// The cast keeps the bits, so FF FF FF FF comes out as -1.
std::int32_t Int32In(const std::array<std::uint8_t, 4>& bytes) {
  return static_cast<std::int32_t>(formats::LoadU32(bytes.data()));
}

}  // namespace

// The engine effects run in the air and on the ground; the glue effect needs both the ground and a
// water surface. The yields after the engine effects happen whether or not the effect before them
// is switched on.
void frmMerrowFT::RunEffects() {
  // Both values go into one buffer, so a failed surface read leaves the on-ground byte in it.
  std::array<std::uint8_t, 4> buffer{};

  if (settings_.ENGINEEFFECT) EngineEffect();
  YieldToWindow();
  if (settings_.ENGINEBURNOUT) EngineBurnout();
  YieldToWindow();

  loggedLink_.Read(kOnGroundOffset, kOnGroundBytes, buffer.data());
  // The buffer starts at zero, so a failed read counts as being in the air.
  if (buffer[0] != kOnGround) {
    YieldToWindow();
    return;
  }
  loggedLink_.Read(kSurfaceTypeOffset, kSurfaceTypeBytes, buffer.data());
  // The on-ground value 1 differs from the water value 2, so a surface read that fails ends here
  // without the glue effect.
  if (buffer[0] != kWaterSurface) return;
  if (settings_.GLUEEFFECT) GlueEffect();
  YieldToWindow();
}

void frmMerrowFT::EngineEffect() {
  // The buffers start at zero, so a flow that cannot be read counts as 0.0.
  std::array<std::uint8_t, kFuelFlowBytes> flow1{};
  std::array<std::uint8_t, kFuelFlowBytes> flow2{};
  loggedLink_.Read(kEngine1FuelFlowOffset, kFuelFlowBytes, flow1.data());
  loggedLink_.Read(kEngine2FuelFlowOffset, kFuelFlowBytes, flow2.data());
  std::array<std::uint8_t, kLightSwitchesBytes> lights{};
  loggedLink_.Read(kLightSwitchesOffset, kLightSwitchesBytes, lights.data());
  // The lights buffer is input and output: its current switches are loaded for EngineLights before
  // StoreU16 overwrites them with the result.
  formats::StoreU16(
      EngineLights({FuelFlowIn(flow1), FuelFlowIn(flow2), formats::LoadU16(lights.data())}),
      lights.data());
  loggedLink_.Write(kLightSwitchesOffset, kLightSwitchesBytes, lights.data());
}

void frmMerrowFT::EngineBurnout() {
  LeverSamples levers;
  for (const auto& [offset, sample] : {std::pair{kEngine1ThrottleOffset, &levers.engine1},
                                       std::pair{kEngine2ThrottleOffset, &levers.engine2}}) {
    std::array<std::uint8_t, kThrottleBytes> lever{};
    // A failed read leaves the sample at its LeverSamples default. The lever is signed: the bytes
    // FF FF give -1.
    if (loggedLink_.Read(offset, kThrottleBytes, lever.data())) {
      *sample = static_cast<std::int16_t>(formats::LoadU16(lever.data()));
    }
  }
  // The samples are stored first and the failures asked afterwards. The smoke switch is written on
  // each run, 0 as well as 1, so the smoke also goes off again.
  const bool smokeOn = burnout_.TakeSamples(levers);
  const std::array<std::uint8_t, kSmokeSwitchBytes> smoke{
      static_cast<std::uint8_t>(smokeOn ? 1 : 0), 0};
  loggedLink_.Write(kSmokeSwitchOffset, kSmokeSwitchBytes, smoke.data());

  for (const auto& [engine, failureBit] : {std::pair{Burnout::Engine::k1, kEngine1FailureBit},
                                           std::pair{Burnout::Engine::k2, kEngine2FailureBit}}) {
    if (!burnout_.Fails(engine, random_)) continue;
    std::array<std::uint8_t, kEngineFailuresWriteBytes> failures{};
    // Without the simulator's current flags there is nothing sound to write back.
    if (!loggedLink_.Read(kEngineFailuresOffset, kEngineFailuresReadBytes, failures.data())) {
      continue;
    }
    // The OR keeps the flags already set. Both engines can fail in one run: the second reads the
    // flags anew, so 0x01 just written for engine 1 becomes 0x03.
    failures[0] = static_cast<std::uint8_t>(failures[0] | failureBit);
    loggedLink_.Write(kEngineFailuresOffset, kEngineFailuresWriteBytes, failures.data());
  }
}

void frmMerrowFT::GlueEffect() {
  GlueReading reading;
  std::array<std::uint8_t, kGroundSpeedBytes> groundSpeed{};
  loggedLink_.Read(kGroundSpeedOffset, kGroundSpeedBytes, groundSpeed.data());
  reading.groundSpeed = Int32In(groundSpeed);
  // The wind is read only inside the speed band and the heading only in calm wind; windKnots
  // otherwise stays empty, and the link is spared the reads.
  if (WaterGlue::SpeedInBand(reading.groundSpeed)) {
    std::array<std::uint8_t, kSurfaceWindBytes> wind{};
    loggedLink_.Read(kSurfaceWindOffset, kSurfaceWindBytes, wind.data());
    reading.windKnots = formats::LoadU16(wind.data());
    if (WaterGlue::Calm(*reading.windKnots)) {
      std::array<std::uint8_t, kHeadingBytes> heading{};
      loggedLink_.Read(kHeadingOffset, kHeadingBytes, heading.data());
      reading.heading = Int32In(heading);
    }
  }
  std::array<std::uint8_t, kFlapsControlBytes> flaps{};
  // Flaps is asked and the control written on each call, also when wind and heading were not read,
  // so it has to cope with a partly filled reading.
  formats::StoreU32(static_cast<std::uint32_t>(waterGlue_.Flaps(reading)), flaps.data());
  loggedLink_.Write(kFlapsControlOffset, kFlapsControlBytes, flaps.data());
}

}  // namespace merrow::companion
