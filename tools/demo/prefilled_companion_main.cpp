// prefilled_companion: the companion program as MerrowZevFT is, except that its throttle
// histories start filled: kPrefilledSlots slots of each at full throttle before the first
// tick. The demo runs it for its burnout scene, so that the smoke comes on after a few ticks
// at full throttle instead of about eight minutes of them. It reads MerrowZevFT.ini and
// writes MerrowZevFT.log in its own folder, as the program does.

#include <cstdint>

#include "companion/companion_program.h"
#include "companion/frm_merrow_ft.h"

namespace {

// 975 slots at 16383 leave the histories 119975 short of a mean above 13400: eight more
// samples at full throttle.
constexpr int kPrefilledSlots = 975;
constexpr std::int16_t kFullThrottle = 16383;

}  // namespace

int main() {
  return merrow::companion::RunCompanionProgram(
      "prefilled_companion", [](merrow::companion::frmMerrowFT& form) {
        for (int slot = 0; slot < kPrefilledSlots; ++slot) {
          form.burnout().TakeSamples({kFullThrottle, kFullThrottle});
        }
      });
}
