/*
 * Builds what the form needs from the system, in order of dependency, then shows the form and
 * stays in that call until its window closes. The program folder is claimed before the link, the
 * event loop and the sound player are made, so a refused start gets no further. The objects are
 * locals that later ones refer to; locals are destroyed in reverse order, so the form goes first,
 * while its link, files and sound player still stand.
 */
#include "companion/companion_program.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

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

// 01:02:03 gives 3600 + 120 + 3 = 3723; a time that cannot be converted counts as midnight.
std::uint32_t LocalSecondsSinceMidnight() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  if (local == nullptr) return 0;
  return static_cast<std::uint32_t>(local->tm_hour * 3600 + local->tm_min * 60 + local->tm_sec);
}

// For tests only: with MERROW_TEST_RANDOM_SEED=N (0 to 4294967295) in the environment the
// generator is seeded with N instead of the time of day, so that two builds fed the same
// states draw the same engine failures.
constexpr const char* kTestSeedVariable = "MERROW_TEST_RANDOM_SEED";

// Wraps the real generator and swaps only the seed: the time of day passed to Seed is dropped for
// the fixed value, and the draws pass through unchanged.
class TestSeededRandom final : public UniformRandom {
 public:
  TestSeededRandom(UniformRandom& random, std::uint32_t seed) : random_(random), seed_(seed) {}
  void Seed(std::uint32_t) override { random_.Seed(seed_); }
  double Next() override { return random_.Next(); }

 private:
  UniformRandom& random_;
  std::uint32_t seed_;
};

std::optional<std::uint32_t> TestSeed() {
  const char* text = std::getenv(kTestSeedVariable);
  if (text == nullptr) return std::nullopt;
  const std::string digits(text);
  // At most ten digits are let through because ten nines still fit 64 bits, so std::stoull cannot
  // overflow. 4294967296 passes here and fails the range test below, while an empty value, a sign
  // or a space fails here.
  const bool whole = !digits.empty() && digits.size() <= 10 &&
                     digits.find_first_not_of("0123456789") == std::string::npos;
  const std::uint64_t seed = whole ? std::stoull(digits) : 0;
  if (!whole || seed > 0xFFFFFFFFu) {
    throw std::runtime_error(std::string(kTestSeedVariable) + " \"" + digits +
                             "\" is not a whole number from 0 to 4294967295");
  }
  return static_cast<std::uint32_t>(seed);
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
    MersenneTwisterRandom timeSeeded;
    const std::optional<std::uint32_t> testSeed = TestSeed();
    // The 0 is never drawn on: without a test seed the reference below picks the plain generator.
    TestSeededRandom testSeeded(timeSeeded, testSeed.value_or(0));
    UniformRandom& random = testSeed ? static_cast<UniformRandom&>(testSeeded) : timeSeeded;
    // The exit routine is std::_Exit, which runs no destructors, so nothing declared above is torn
    // down when the form ends the program through it.
    const auto form = std::make_unique<frmMerrowFT>(
        link, *files, *eventLoop, *soundPlayer, LocalSecondsSinceMidnight, random, *dialog,
        [] { std::_Exit(EXIT_FAILURE); }, language);
    if (beforeShow) beforeShow(*form);
    form->Show();
  } catch (const std::exception& error) {
    // Reached, for instance, by a bad test seed or an exception from beforeShow; the form's event
    // routines handle their own exceptions.
    std::fprintf(stderr, "%s: %s\n", programName, error.what());
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}

}  // namespace merrow::companion
