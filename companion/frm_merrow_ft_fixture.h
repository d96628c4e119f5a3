#pragma once
// The form over the fakes, for the companion program's unit tests: a fake server behind the
// link, in-memory files, an event loop the test drives, a sound player that records, a fixed
// clock, a random generator that plays back given numbers, and an exit routine that counts.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "companion/burnout.h"
#include "companion/frm_merrow_ft.h"
#include "companion/morse_sender.h"
#include "companion/uniform_random.h"
#include "link/fake/fake_link_server.h"
#include "link/mod_fsuipc.h"
#include "platform/fake/fake_event_loop.h"
#include "platform/fake/fake_files.h"
#include "platform/fake/fake_message_dialog.h"
#include "platform/fake/fake_sound_player.h"

namespace merrow::companion {

class ScriptedRandom final : public UniformRandom {
 public:
  std::vector<std::uint32_t> seeds;
  std::deque<double> numbers;  // drawn from the front; 0.5 once they run out
  int draws = 0;

  void Seed(std::uint32_t seed) override { seeds.push_back(seed); }
  double Next() override {
    ++draws;
    if (numbers.empty()) return 0.5;
    const double number = numbers.front();
    numbers.pop_front();
    return number;
  }
};

class FormFixture {
 public:
  static constexpr std::uint32_t kSecondsSinceMidnight = 45296;  // 12:34:56

  FormFixture() {
    server.PokeValue<std::uint32_t>(0x3304, 0x19980005);
    server.PokeValue<std::uint32_t>(0x3308, 0xFADE0001);
    AddEverySoundFile();
  }

  // The Morse sound files of every character beside the program, as installed.
  void AddEverySoundFile() {
    files.SetFile(files.programFolder + "\\" + kChSignFileName, "");
    for (int byte = 0; byte <= 0xFF; ++byte) {
      const std::string character(1, static_cast<char>(byte));
      files.SetFile(files.programFolder + "\\" + SignFileName(character), "");
    }
  }

  std::string settingsPath() const { return files.programFolder + "\\MerrowZevFT.ini"; }
  std::string logPath() const { return files.programFolder + "\\MerrowZevFT.log"; }
  void WriteSettings(const std::string& content) { files.SetFile(settingsPath(), content); }

  // Creates the form and shows it: Form_Load, the timer, and the (fake) loop's Run.
  frmMerrowFT& Show() {
    form = std::make_unique<frmMerrowFT>(
        link, files, eventLoop, mmc, [] { return kSecondsSinceMidnight; }, random, dialog,
        [this] { ++exits; });
    form->Show();
    return *form;
  }

  // The simulator with its interface module, loaded with the aircraft of that title.
  void StartServer(const std::string& title) {
    server.AddWindow("FS98MAIN");
    server.PokeText(0x3D00, title);
  }

  void Tick(int times = 1) {
    for (int i = 0; i < times; ++i) eventLoop.FireTimers();
  }

  // The log's lines (each ended by CR LF); none when there is no log.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    const std::optional<std::string> content = files.Content(logPath());
    if (!content) return lines;
    std::size_t start = 0;
    for (std::size_t end; (end = content->find("\r\n", start)) != std::string::npos;
         start = end + 2) {
      lines.push_back(content->substr(start, end - start));
    }
    return lines;
  }

  // Stores the samples into the slot of the histories through the burnout's own ticks: once
  // round, so its index ends where it stood.
  void SetHistorySlot(std::size_t slot, const LeverSamples& samples) {
    Burnout& burnout = form->burnout();
    for (std::size_t step = 0; step < Burnout::kHistorySlots; ++step) {
      const auto next =
          (static_cast<std::size_t>(burnout.HistoryIndex()) + 1) % Burnout::kHistorySlots;
      burnout.TakeSamples(next == slot ? samples : LeverSamples{});
    }
  }
  // Every slot of the histories holds the engine's value; the index ends where it stood.
  void FillHistories(std::int16_t engine1, std::int16_t engine2) {
    for (std::size_t step = 0; step < Burnout::kHistorySlots; ++step) {
      form->burnout().TakeSamples({engine1, engine2});
    }
  }

  link::FakeLinkServer server;
  link::modFSUIPC link{server};
  platform::FakeFiles files;
  platform::FakeEventLoop eventLoop;
  platform::FakeSoundPlayer mmc;
  platform::FakeMessageDialog dialog;
  ScriptedRandom random;
  int exits = 0;
  std::unique_ptr<frmMerrowFT> form;
};

}  // namespace merrow::companion
