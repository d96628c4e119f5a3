// prefilled_companion: the companion program as MerrowZevFT is, except that its throttle
// histories start filled: kPrefilledSlots slots of each at full throttle before the first
// tick. The demo runs it for its burnout scene, so that the smoke comes on after a few ticks
// at full throttle instead of about eight minutes of them. It reads MerrowZevFT.ini and
// writes MerrowZevFT.log in its own folder, as the program does.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>

#include "companion/frm_merrow_ft.h"
#include "companion/uniform_random.h"
#include "link/mod_fsuipc.h"
#include "platform/event_loop.h"
#include "platform/files.h"
#include "platform/ipc.h"
#include "platform/sound_player.h"

namespace {

// 975 slots at 16383 leave the histories 119975 short of a mean above 13400: eight more
// samples at full throttle.
constexpr int kPrefilledSlots = 975;
constexpr std::int16_t kFullThrottle = 16383;

std::uint32_t LocalSecondsSinceMidnight() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  if (local == nullptr) return 0;
  return static_cast<std::uint32_t>(local->tm_hour * 3600 + local->tm_min * 60 + local->tm_sec);
}

}  // namespace

int main() {
  using namespace merrow;
  try {
    const std::unique_ptr<platform::Ipc> ipc = platform::MakeSystemIpc();
    link::modFSUIPC link(*ipc);
    const std::unique_ptr<platform::Files> files = platform::MakeSystemFiles();
    const std::unique_ptr<platform::EventLoop> eventLoop =
        platform::MakeSystemEventLoop("MerrowZevFT");
    const std::unique_ptr<platform::SoundPlayer> soundPlayer =
        platform::MakeSystemSoundPlayer(*eventLoop, files->ProgramFolder());
    companion::MersenneTwisterRandom random;
    const auto form = std::make_unique<companion::frmMerrowFT>(
        link, *files, *eventLoop, *soundPlayer, LocalSecondsSinceMidnight, random,
        [] { std::_Exit(EXIT_FAILURE); });
    for (int slot = 0; slot < kPrefilledSlots; ++slot) {
      form->burnout().TakeSamples({kFullThrottle, kFullThrottle});
    }
    form->Show();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "prefilled_companion: %s\n", error.what());
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
