#include <array>
#include <cstdint>

#include "companion/frm_merrow_ft.h"
#include "companion/logged_link.h"

namespace merrow::companion {
namespace {

constexpr std::uint32_t kOnGroundOffset = 0x0366;
constexpr std::uint32_t kOnGroundBytes = 2;
constexpr std::uint8_t kOnGround = 1;
constexpr std::uint32_t kSurfaceTypeOffset = 0x31E8;
constexpr std::uint32_t kSurfaceTypeBytes = 4;
constexpr std::uint8_t kWaterSurface = 2;

}  // namespace

void frmMerrowFT::RunEffects() {
  // Both values go into one buffer, so a failed surface read leaves the on-ground byte in it.
  std::array<std::uint8_t, 4> buffer{};
  const auto yieldToWindow = [this] {
    eventLoop_.Yield();
    // An event inside the yield may have ended the program.
    if (ended_) throw ProgramEnded{};
  };

  if (settings.ENGINEEFFECT) EngineEffect();
  yieldToWindow();
  if (settings.ENGINEBURNOUT) EngineBurnout();
  yieldToWindow();

  LinkReadLogged(*this, link_, kOnGroundOffset, kOnGroundBytes, buffer.data());
  if (buffer[0] != kOnGround) {
    yieldToWindow();
    return;
  }
  LinkReadLogged(*this, link_, kSurfaceTypeOffset, kSurfaceTypeBytes, buffer.data());
  if (buffer[0] != kWaterSurface) return;
  if (settings.GLUEEFFECT) GlueEffect();
  yieldToWindow();
}

}  // namespace merrow::companion
