/*
 * Gives a build without a software device a HostSound that mixes nothing: opening a tape throws
 * TapeError, a cycle and a close do nothing, and the path and samples are empty.
 */
#include <memory>
#include <string>

#include "sim/sound/host_sound.h"

namespace merrow::sim::sound {
namespace {

class NoHostSound final : public HostSound {
 public:
  void OpenTape(const std::string&) override {
    throw TapeError("fsim.exe has no tape: the modules it hosts play through DirectSound");
  }
  void CloseTape() override {}
  std::string TapePath() const override { return ""; }
  void RunCycle() override {}
  std::span<const std::int16_t> LastCycleSamples() const override { return {}; }
};

}  // namespace

std::unique_ptr<HostSound> MakeHostSound() {
  return std::make_unique<NoHostSound>();
}

}  // namespace merrow::sim::sound
