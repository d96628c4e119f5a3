/*
 * Runs the player made by MakeSystemSoundPlayer against real files and the real clock, and checks
 * it by the mode it reports and by the bytes of the tape, a wave file it writes in its program
 * folder. The fixture gives each test a folder of its own, writes signs there as wave files and
 * builds the tape expected from the same samples. A sign is played by Close, SetFileName, Open and
 * Play in that order, then by polling the mode until it reports stopped. Status updates need no
 * clock: the fake event loop fires them on demand.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "formats/little_endian.h"
#include "platform/fake/fake_event_loop.h"
#include "platform/posix/pcm_wave_file.h"
#include "platform/sound_player.h"
#include "tests/support/file_bytes.h"

namespace merrow::platform {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::uint32_t kRateHz = 22050;

// Samples that tell the signs apart: each sign counts up from its own first value.
std::string SignSamples(std::size_t sampleCount, std::uint16_t firstValue) {
  std::string bytes;
  for (std::size_t i = 0; i < sampleCount; ++i) {
    // The cast wraps past 65535, so a sign longer than 65536 samples repeats its values.
    formats::AppendU16(bytes, static_cast<std::uint16_t>(firstValue + i));
  }
  return bytes;
}

class PosixSoundPlayerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The random number keeps the folders apart, so no test finds the tape or the signs of another
    // one.
    folder_ =
        fs::path(testing::TempDir()) / ("sound-player-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
    player_ = MakeSystemSoundPlayer(loop_, folder_.string());
  }
  void TearDown() override {
    // The player goes first, so that it no longer works in the folder when that is removed.
    player_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  std::string WriteSign(const std::string& name, const std::string& samples) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is returned.
    std::ofstream(folder_ / name, std::ios::binary)
        << posix::PcmWaveHeader(static_cast<std::uint32_t>(samples.size())) + samples;
    // The separator is a backslash, as in the program's own paths. To POSIX that is an ordinary
    // character, so the player has to translate it to find the file.
    return folder_.string() + "\\" + name;
  }
  std::string Tape() const { return test_support::ReadFileBytes(folder_ / "MerrowZevFT.tape.wav"); }
  static std::string TapeOf(const std::string& samples) {
    return posix::PcmWaveHeader(static_cast<std::uint32_t>(samples.size())) + samples;
  }

  // Returns when the player reports the sign stopped, checking that this is not before the
  // sign's duration has passed since beforePlay.
  void WaitUntilStopped(Clock::time_point beforePlay, std::size_t sampleCount) {
    // One channel of samples at kRateHz: 2205 samples give 0.1 s.
    const auto duration = std::chrono::duration<double>(static_cast<double>(sampleCount) / kRateHz);
    // The 30 s limit turns a player that never stops into a failed expectation below instead of a
    // hanging test.
    while (player_->Mode() == SoundPlayer::kModePlaying && Clock::now() - beforePlay < 30s) {
      std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(player_->Mode(), SoundPlayer::kModeStopped);
    // Only the lower bound is checked, because a busy machine may notice the end late but must not
    // notice it early.
    EXPECT_GE(Clock::now() - beforePlay, duration);
  }

  // Plays the sign as the program does, to its end.
  void PlayToTheEnd(const std::string& ansiPath, std::size_t sampleCount) {
    player_->Close();
    player_->SetFileName(ansiPath);
    player_->Open();
    EXPECT_EQ(player_->Mode(), SoundPlayer::kModeStopped) << "opened, not yet played";
    // Taken before Play, so the measured time covers the whole of the playing and cannot come out
    // too short.
    const Clock::time_point beforePlay = Clock::now();
    player_->Play();
    WaitUntilStopped(beforePlay, sampleCount);
  }

  // Declared before player_ and so destroyed after it: the player takes its timer off this loop
  // when it goes.
  FakeEventLoop loop_;
  fs::path folder_;
  std::unique_ptr<SoundPlayer> player_;
};

TEST_F(PosixSoundPlayerTest, SignsGoOnTheTapeBackToBackAndPlayForTheirDuration) {
  // One second with the values 100 to 22149; the second sign has 2205 samples from 30000 to 32204,
  // so the two share no value and a mix-up shows.
  const std::string first = SignSamples(kRateHz, 100);
  const std::string second = SignSamples(kRateHz / 10, 30000);
  const std::string firstPath = WriteSign("A.wav", first);
  WriteSign("B.wav", second);

  player_->Open();
  EXPECT_EQ(player_->Mode(), SoundPlayer::kModeStopped) << "the device alone";
  EXPECT_EQ(Tape(), TapeOf(""));

  player_->Close();
  player_->SetFileName(firstPath);
  player_->Open();
  const Clock::time_point beforePlay = Clock::now();
  player_->Play();
  EXPECT_EQ(player_->Mode(), SoundPlayer::kModePlaying);
  // EXPECT_TRUE on the comparison keeps a failure from printing both tapes, here over 44100 bytes
  // each.
  EXPECT_TRUE(Tape() == TapeOf(first)) << "the tape holds the sign as soon as it plays";
  WaitUntilStopped(beforePlay, first.size() / 2);
  player_->Play();
  EXPECT_EQ(player_->Mode(), SoundPlayer::kModeStopped);
  EXPECT_TRUE(Tape() == TapeOf(first)) << "playing an ended sign again adds nothing";

  // The names are found without regard to case, as the program's file names are.
  PlayToTheEnd(folder_.string() + "\\b.WAV", second.size() / 2);
  // One header for 44100 + 4410 = 48510 sample bytes, not one for each sign: the player has to
  // bring the header up to date as the tape grows.
  EXPECT_TRUE(Tape() == TapeOf(first + second));

  player_->Close();
  EXPECT_EQ(player_->Mode(), SoundPlayer::kModeNotOpen);
}

TEST_F(PosixSoundPlayerTest, AFileThatCannotBePlayedEndsAtOnce) {
  // A good sign first, so that the tape has content that a failed one could damage.
  PlayToTheEnd(WriteSign("E.wav", SignSamples(100, 7)), 100);
  const std::string tapeBefore = Tape();
  std::ofstream(folder_ / "Bad.wav") << "not a sound";
  // The first name has no file at all; the second has one that opens but holds no wave header.
  for (const std::string name : {"Missing.wav", "Bad.wav"}) {
    player_->Close();
    player_->SetFileName(folder_.string() + "\\" + name);
    player_->Open();
    EXPECT_EQ(player_->Mode(), SoundPlayer::kModeStopped) << name;
    player_->Play();
    EXPECT_EQ(player_->Mode(), SoundPlayer::kModeStopped) << name;
  }
  EXPECT_TRUE(Tape() == tapeBefore);
}

TEST_F(PosixSoundPlayerTest, TheTapeStartsAfreshWithTheDeviceOrTheFirstSign) {
  std::ofstream(folder_ / "MerrowZevFT.tape.wav") << "the tape of an earlier run";
  const std::string sign = SignSamples(50, 9);
  PlayToTheEnd(WriteSign("T.wav", sign), 50);
  EXPECT_EQ(Tape(), TapeOf(sign)) << "first sign without opening the device";

  player_->Close();
  player_->SetFileName("");
  player_->Open();
  // Opening with no name empties the tape even after a sign, whereas opening with a name goes on
  // with it, as the first test shows.
  EXPECT_EQ(Tape(), TapeOf(""));
}

TEST_F(PosixSoundPlayerTest, ClosingCutsTheSignOffOnTheTape) {
  // 20 seconds, far longer than the test takes, so Close comes while the sign is still playing.
  const std::string sign = SignSamples(20 * kRateHz, 0);
  const std::string path = WriteSign("Long.wav", sign);
  player_->Close();
  player_->SetFileName(path);
  player_->Open();
  const Clock::time_point beforePlay = Clock::now();
  player_->Play();
  const Clock::time_point afterPlay = Clock::now();
  std::this_thread::sleep_for(20ms);
  const Clock::time_point beforeClose = Clock::now();
  player_->Close();
  const Clock::time_point afterClose = Clock::now();

  // Rounds down to whole samples: 20 ms give 441.
  auto samplesIn = [](Clock::duration time) {
    return static_cast<std::size_t>(std::chrono::duration<double>(time).count() * kRateHz);
  };
  const std::string tape = Tape();
  // Stops the test here if the header is incomplete, since the unsigned subtraction below would
  // wrap to a huge count.
  ASSERT_GE(tape.size(), posix::kPcmWaveHeaderBytes);
  const std::size_t played = (tape.size() - posix::kPcmWaveHeaderBytes) / 2;
  // The true playing time lies between the inner span (Play returned to Close called) and the
  // outer one (Play called to Close returned). One sample on either side allows for rounding.
  EXPECT_GE(played + 1, samplesIn(beforeClose - afterPlay));
  EXPECT_LE(played, samplesIn(afterClose - beforePlay) + 1);
  EXPECT_TRUE(tape == TapeOf(sign.substr(0, 2 * played)));
}

TEST_F(PosixSoundPlayerTest, StatusUpdatesComeOnlyWhileEnabled) {
  int raised = 0;
  player_->SetStatusUpdateHandler([&] {
    ++raised;
    loop_.Yield();  // a handler that lets events run is not raised again inside itself
  });
  // Makes the handler's Yield fire the timers again while the handler is still running; raised
  // going up by just one for each outer FireTimers shows that the nested tick is dropped.
  loop_.onYield = [&] { loop_.FireTimers(); };
  player_->SetStatusUpdateIntervalMs(10);
  EXPECT_TRUE(loop_.timerIntervalsMs().empty());
  loop_.FireTimers();
  EXPECT_EQ(raised, 0);

  player_->SetStatusUpdateEnabled(true);
  EXPECT_EQ(loop_.timerIntervalsMs(), std::vector<std::uint32_t>{10});
  loop_.FireTimers();
  EXPECT_EQ(raised, 1);
  player_->SetStatusUpdateIntervalMs(25);
  // The new interval replaces the running timer; a second one beside it would show here as {10,
  // 25}.
  EXPECT_EQ(loop_.timerIntervalsMs(), std::vector<std::uint32_t>{25});
  loop_.FireTimers();
  EXPECT_EQ(raised, 2);

  player_->SetStatusUpdateEnabled(false);
  EXPECT_TRUE(loop_.timerIntervalsMs().empty());
  loop_.FireTimers();
  EXPECT_EQ(raised, 2);

  player_->SetStatusUpdateEnabled(true);
  player_.reset();
  EXPECT_TRUE(loop_.timerIntervalsMs().empty()) << "the player takes its timer with it";
}

}  // namespace
}  // namespace merrow::platform
