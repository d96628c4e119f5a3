/*
 * Drives the tape command through whole script lines and checks both the JSON answers and the size
 * of the WAV file on disk. The fixture registers the command on a real host sound, whose update
 * cycles are run by hand. The last test checks instead that the sound is offered to modules for as
 * long as it exists.
 */
#include "sim/sound/sound_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/sound_device.h"
#include "sim/sound/host_sound.h"
#include "sim/sound/host_sound_export.h"
#include "tests/support/temp_folder.h"

namespace merrow::sim::sound {
namespace {

class SoundCommandsTest : public testing::Test {
 protected:
  void SetUp() override { AddSoundCommands(script, *sound); }

  std::uintmax_t SizeOf(const std::string& path) { return std::filesystem::file_size(path); }

  // Members are destroyed in reverse order: the script, whose command refers to the sound, then
  // the sound, then the folder holding its tape.
  test_support::TempFolder folder{"sound-commands"};
  std::unique_ptr<HostSound> sound = MakeHostSound();
  Script script;
};

TEST_F(SoundCommandsTest, TapeOpensShowsAndClosesThePanelTape) {
  const std::string path = folder.File("panel tape.wav");
  EXPECT_EQ(script.RunLine("tape"), R"({"tape": "off"})");
  // The blank inside the file name is kept, while the two trailing ones are cut.
  EXPECT_EQ(script.RunLine("tape " + path + "  "), R"({"tape": ")" + path + R"("})");
  EXPECT_EQ(script.RunLine("tape"), R"({"tape": ")" + path + R"("})");
  EXPECT_EQ(SizeOf(path), 44u);

  sound->RunCycle();
  sound->RunCycle();
  // A cycle adds 1225 frames of 2 bytes, 2450 in all, after the 44 bytes of header.
  EXPECT_EQ(SizeOf(path), 44u + 2u * 2450u);  // silence while nothing plays

  EXPECT_EQ(script.RunLine("tape off"), R"({"tape": "off"})");
  sound->RunCycle();
  // The cycle run after closing adds nothing to the file.
  EXPECT_EQ(SizeOf(path), 44u + 2u * 2450u);

  EXPECT_EQ(script.RunLine("tape " + path), R"({"tape": ")" + path + R"("})");
  EXPECT_EQ(SizeOf(path), 44u);  // a fresh tape
}

TEST_F(SoundCommandsTest, ATapeThatCannotBeMadeAnswersAnError) {
  const std::string path = folder.File("missing/panel.wav");
  EXPECT_EQ(script.RunLine("tape " + path), R"({"error": "tape: cannot create the tape )" + path +
                                                R"(: No such file or directory"})");
  EXPECT_EQ(script.RunLine("tape"), R"({"tape": "off"})");
}

TEST_F(SoundCommandsTest, TheHostSoundIsOfferedWhileItLives) {
  EXPECT_NE(merrow_host_sound_system(), nullptr);
  // A second host sound is refused with std::logic_error while the fixture's one exists.
  EXPECT_THROW(MakeHostSound(), std::logic_error);  // one at a time
  sound.reset();
  EXPECT_EQ(merrow_host_sound_system(), nullptr);
}

}  // namespace
}  // namespace merrow::sim::sound
