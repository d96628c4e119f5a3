#include "companion/companion_program.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>

#include "companion/program_folder_claim.h"
#include "companion/uniform_random.h"
#include "link/mod_fsuipc.h"
#include "platform/event_loop.h"
#include "platform/files.h"
#include "platform/fpu_precision.h"
#include "platform/instance_lock.h"
#include "platform/ipc.h"
#include "platform/message_dialog.h"
#include "platform/sound_player.h"
#include "platform/ui_language.h"

namespace merrow::companion {
namespace {

std::uint32_t LocalSecondsSinceMidnight() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  if (local == nullptr) return 0;
  return static_cast<std::uint32_t>(local->tm_hour * 3600 + local->tm_min * 60 + local->tm_sec);
}

}  // namespace

int RunCompanionProgram(const char* programName,
                        const std::function<void(frmMerrowFT&)>& beforeShow) {
  // The 32-bit build's C runtime may start the x87 unit at 64 bits; the program computes with
  // 8-byte doubles, as the native build does.
  const platform::DoublePrecisionScope precision;
  try {
    const platform::UiLanguage language = platform::SystemUiLanguage();
    const std::unique_ptr<platform::MessageDialog> dialog =
        platform::MakeSystemMessageDialog("MerrowZevFT");
    const std::unique_ptr<platform::Files> files = platform::MakeSystemFiles();
    const std::unique_ptr<platform::InstanceLock> instanceLock =
        platform::MakeSystemInstanceLock("MerrowZevFT");
    if (!ClaimProgramFolder(*instanceLock, *dialog, files->ProgramFolder(), language)) {
      return EXIT_FAILURE;
    }
    const std::unique_ptr<platform::Ipc> ipc = platform::MakeSystemIpc();
    link::modFSUIPC link(*ipc);
    const std::unique_ptr<platform::EventLoop> eventLoop =
        platform::MakeSystemEventLoop("MerrowZevFT");
    const std::unique_ptr<platform::SoundPlayer> soundPlayer =
        platform::MakeSystemSoundPlayer(*eventLoop, files->ProgramFolder());
    MersenneTwisterRandom random;
    const auto form = std::make_unique<frmMerrowFT>(
        link, *files, *eventLoop, *soundPlayer, LocalSecondsSinceMidnight, random, *dialog,
        [] { std::_Exit(EXIT_FAILURE); }, language);
    if (beforeShow) beforeShow(*form);
    form->Show();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", programName, error.what());
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}

}  // namespace merrow::companion
