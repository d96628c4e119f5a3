// The kit's setup program under Wine, in a Wine prefix of this test's own, with a folder that
// stands in for the simulator's: silent installs, an upgrade, the held-open gauge, a silent
// uninstall and the refusal of a folder that is not the simulator's. What the setup program
// installs is compared with the kit's ZIP, which holds the same files.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp1252_utf8.h"
#include "tests/harness/e2e.h"
#include "tests/harness/private_wine_prefix.h"

namespace merrow::e2e {
namespace {

namespace fs = std::filesystem;

// Its presence stands for an install: SetUp deletes it, and the tests read it back through
// Registry to see whether the setup program registered or removed itself.
const std::string kUninstallKey =
    "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MerrowZevFT";
const std::string kProductKey = "HKLM\\Software\\MerrowZevFT";
const std::string kSampleSettings = "MerrowZevFT.sample.ini";
// Holds a comment line and CRLF line ends on purpose of comparison: the tests compare the whole
// text, so an upgrade that rewrote the file and dropped either would fail.
const std::string kPilotSettings = "[Flying boat A]\r\nENGINEEFFECT=1\r\n; mine\r\n";

// The files below a folder, as paths relative to it, sorted.
std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  // A missing folder counts as empty; without this line the iterator would throw.
  if (!fs::exists(folder)) return files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    // Folders themselves are not listed, so an empty one is invisible here and a test that cares
    // about it has to ask the file system separately.
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).string());
  }
  // The iterator's order is unspecified, and callers compare the result with == against lists
  // written in sorted order.
  std::sort(files.begin(), files.end());
  return files;
}

// The unpacked kit, the Wine prefix and the target are shared by the whole suite, while each test
// gets its own simulator folder. What an install leaves in the prefix therefore outlives a test:
// SetUp clears the two registry keys, but files on drive C stay unless the test removes them.
// Tests act through Install, InstallWith and Uninstall, then look at the folder, the registry and
// the Start menu.
class InstallerE2eTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    kit_ = new TempDir();
    const std::string zip = std::string(MERROW_WINDOWS_BUILD_DIR) + "/kit/" + MERROW_KIT_ZIP_NAME;
    // cmake's tar command recognises a ZIP by itself, so no separate unzip tool is needed.
    const std::string unpack = "cd '" + kit_->path() + "' && cmake -E tar xf '" + zip + "'";
    // Only recorded here; SetUp asserts it, so every test reports a failed unpacking instead of
    // comparing with an empty kit.
    unpacked_ = std::system(unpack.c_str()) == 0;

    target_ = new Target();
    target_->windows = true;
    target_->buildDir = MERROW_WINDOWS_BUILD_DIR;
    target_->binDir = target_->buildDir + "/bin";
    prefix_ = new PrivateWinePrefix(*target_);
    // The prefix is built from the target first, and only then does the target point at the
    // prefix's home. Programs started through target_ before this line would not use the private
    // prefix.
    target_->wineHome = prefix_->home();
  }

  static void TearDownTestSuite() {
    // Deleted before the target it was constructed from.
    delete prefix_;
    delete target_;
    delete kit_;
  }

  void SetUp() override {
    ASSERT_TRUE(unpacked_) << "the kit's ZIP could not be unpacked";
    ASSERT_TRUE(prefix_->ready()) << "the test's Wine prefix could not be made";
    // Each test starts from a prefix that holds no install.
    Wine("reg", {"delete", kUninstallKey, "/f"});
    Wine("reg", {"delete", kProductKey, "/f"});
    // The setup program accepts a folder as the simulator's by this subfolder; without it a silent
    // install ends with exit code 2, as the last test shows.
    fs::create_directory(sim_.File("Gauges"));
    // A file the kit does not own, so that tests can see whether installing or uninstalling
    // touches its neighbours.
    WriteFile(sim_.File("Gauges/Pilots_own.gau"), "not the kit's");
  }

  Finished Wine(const std::string& program, const std::vector<std::string>& args) {
    return RunProgram(*target_, program, args, sim_.path(), 300s);
  }

  // Runs the setup program silently into the folder (the simulator's when empty).
  Finished Install(const std::string& folder = {}) {
    // The /D option has to be the last argument and unquoted, even when the path holds spaces: the
    // installer takes the rest of the command line as the folder.
    return InstallWith({"/S", "/D=" + target_->SeenPath(folder.empty() ? sim_.path() : folder)});
  }

  // Takes the bare arguments so that a test can leave out /D and let the setup program choose the
  // folder.
  Finished InstallWith(const std::vector<std::string>& args) {
    const std::string setup =
        std::string(MERROW_WINDOWS_BUILD_DIR) + "/kit/MerrowZevFT-" + MERROW_VERSION + "-setup.exe";
    return Wine(setup, args);
  }

  // Runs the uninstaller as it runs itself: a copy outside the folder it removes, told where
  // that folder is, so that this test can wait for its end.
  Finished Uninstall(const std::vector<std::string>& options = {}) {
    TempDir runner;
    // Started from its own place, the uninstaller would copy itself elsewhere, start the copy and
    // return at once, so its exit code would say nothing about the removal. A copy made here also
    // leaves the installed Uninstall.exe free to be deleted.
    fs::copy_file(sim_.File("MerrowZevFT/Uninstall.exe"), runner.File("Au_.exe"));
    std::vector<std::string> args = {"/S"};
    args.insert(args.end(), options.begin(), options.end());
    // Must stay last, after the caller's options, since everything behind _?= is read as the
    // folder.
    args.push_back("_?=" + target_->SeenPath(sim_.File("MerrowZevFT")));
    return Wine(runner.File("Au_.exe"), args);
  }

  // The values of a registry key, or nothing when there is no such key.
  std::optional<std::map<std::string, std::string>> Registry(const std::string& key) {
    const Finished query = Wine("reg", {"query", key});
    // Other failures of reg also end up here, so an empty result means only that the key could not
    // be read.
    if (query.exitCode != 0) return std::nullopt;
    std::map<std::string, std::string> values;
    std::istringstream lines(query.output);
    for (std::string line; std::getline(lines, line);) {
      // reg ends its lines with CRLF and getline removes just the LF.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::size_t type = line.find("    REG_");
      // Value lines are indented by four spaces, and four spaces also separate name, type and
      // data. The line naming the key itself has no indent and is skipped.
      if (line.rfind("    ", 0) != 0 || type == std::string::npos) continue;
      const std::size_t data = line.find("    ", type + 4);
      // For "    Publisher    REG_SZ    Merrow", type is 13 and data is 23, so the name is the 9
      // characters from 4 and the data starts at 27. A line that ends after its type gives an
      // empty value.
      values[line.substr(4, type - 4)] = data == std::string::npos ? "" : line.substr(data + 4);
    }
    return values;
  }

  // The Start-menu entries of the kit, wherever the prefix keeps the Start menu.
  std::vector<std::string> StartMenuEntries() {
    std::vector<std::string> entries;
    const fs::path driveC = fs::path(prefix_->home()) / "prefix" / "drive_c";
    for (auto it = fs::recursive_directory_iterator(driveC); it != fs::end(it); ++it) {
      // Wine can link profile folders to the user's real home; not entering links keeps the search
      // inside the prefix.
      if (it->is_symlink()) it.disable_recursion_pending();
      const fs::path& path = it->path();
      // Whole folder names are compared, so an install below "Program Files" is not mistaken for a
      // Start-menu folder named "Programs".
      if (path.parent_path().filename() == "MerrowZevFT" &&
          path.parent_path().parent_path().filename() == "Programs") {
        entries.push_back(path.filename().string());
      }
    }
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  // Every file of the ZIP's MerrowZevFT and Gauges folders, relative to the kit.
  static std::vector<std::string> KitFiles() {
    std::vector<std::string> files;
    // Each folder's files come sorted, but MerrowZevFT precedes Gauges, so the joined list is not
    // in order and has to be sorted before it is compared with FilesBelow.
    for (const char* folder : {"MerrowZevFT", "Gauges"}) {
      for (const std::string& file : FilesBelow(kit_->File(folder))) {
        files.push_back(std::string(folder) + "/" + file);
      }
    }
    return files;
  }

  static std::vector<std::string> KitModules() {
    std::vector<std::string> modules;
    for (const std::string& file : FilesBelow(kit_->File("Gauges"))) modules.push_back(file);
    return modules;
  }

  static TempDir* kit_;
  static PrivateWinePrefix* prefix_;
  static Target* target_;
  static bool unpacked_;
  // Not static: googletest builds a new fixture object for each test, and with it a new folder.
  TempDir sim_;
};

TempDir* InstallerE2eTest::kit_ = nullptr;
PrivateWinePrefix* InstallerE2eTest::prefix_ = nullptr;
Target* InstallerE2eTest::target_ = nullptr;
bool InstallerE2eTest::unpacked_ = false;

TEST_F(InstallerE2eTest, SilentInstallPutsEveryFileWhereItBelongsAndRegistersTheUninstaller) {
  const Finished install = Install();
  ASSERT_EQ(install.exitCode, 0) << install.errorOutput;

  for (const std::string& file : KitFiles()) {
    EXPECT_EQ(ReadFile(sim_.File(file)), ReadFile(kit_->File(file))) << file;
  }
  std::vector<std::string> expected = KitFiles();
  expected.push_back("Gauges/Pilots_own.gau");
  expected.push_back("MerrowZevFT/Uninstall.exe");
  std::sort(expected.begin(), expected.end());
  // Comparing the full lists also catches files the installer should not have written, which the
  // loop above cannot see.
  EXPECT_EQ(FilesBelow(sim_.path()), expected);
  EXPECT_EQ(ReadFile(sim_.File("Gauges/Pilots_own.gau")), "not the kit's");

  const auto entry = Registry(kUninstallKey);
  // Stops the test here, because the lines below dereference the result.
  ASSERT_TRUE(entry.has_value()) << "no entry in the control panel's list";
  const std::string uninstaller = target_->SeenPath(sim_.File("MerrowZevFT/Uninstall.exe"));
  EXPECT_EQ(entry->at("DisplayVersion"), MERROW_VERSION);
  EXPECT_EQ(entry->at("Publisher"), "Merrow");
  EXPECT_EQ(entry->at("UninstallString"), "\"" + uninstaller + "\"");
  EXPECT_NE(entry->at("DisplayName").find(MERROW_VERSION), std::string::npos);
  // reg prints a number as hexadecimal with 0x, which strtoul accepts in base 16. Text that is no
  // number gives 0 and fails too.
  EXPECT_NE(std::strtoul(entry->at("EstimatedSize").c_str(), nullptr, 16), 0u);
  EXPECT_EQ(StartMenuEntries(), (std::vector<std::string>{"Install guide.lnk", "MerrowZevFT.lnk",
                                                          "Uninstall Merrow Zev.lnk"}));
}

TEST_F(InstallerE2eTest, TheInstalledProgramRunsAgainstFsimWhichLoadsEveryInstalledModule) {
  ASSERT_EQ(Install().exitCode, 0);
  Fsim fsim(*target_, sim_.path());
  for (const std::string& module : KitModules()) {
    // fsim reads its script as Windows-1252, as the simulator names files.
    const nlohmann::json loaded = fsim.Answer(
        "load " + platform::Utf8ToCp1252(target_->SeenPath(sim_.File("Gauges/" + module))));
    EXPECT_FALSE(loaded.contains("error")) << module << ": " << loaded.dump();
  }
  // Guards the loop above, which would pass without a single check if the kit held no modules.
  EXPECT_EQ(KitModules().size(), 6u);

  // The installed sample settings serve the kit's flying boat with the engine lights on.
  const nlohmann::json served = fsim.Answer("serve FS98MAIN");
  ASSERT_TRUE(served.value("ok", false)) << served.dump();
  // The program is expected to turn 0x8401 into 0x8411, which is the 33809 awaited below: the same
  // value with bit 0x10 added.
  fsim.Poke("0x0D0C u16 0x8401");
  fsim.Poke("0x0918 f64 1.5");
  auto program = StartProgram(*target_, sim_.File("MerrowZevFT/MerrowZevFT.exe"), {}, sim_.path());
  fsim.Poke("0x3D00 str Merrow Zev flying boat");
  std::string last;
  // The program writes in its own time, so the value is polled; last keeps the latest answer for
  // the failure message.
  EXPECT_TRUE(WaitUntil(
      [&] { return (last = fsim.Run("peek 0x0D0C u16")).find("33809") != std::string::npos; }, 60s,
      100ms))
      << last << "\n"
      << program->errorOutput();
  program->Signal(SIGTERM);
  // Keeps a program that ignores the request to end from outliving the test.
  if (!program->Wait(30s)) program->Signal(SIGKILL);
}

TEST_F(InstallerE2eTest, AnUpgradeKeepsThePilotsSettingsAndWritesTheNewSampleBeside) {
  ASSERT_EQ(Install().exitCode, 0);
  // A first install finds no settings to protect and so writes no sample; the one checked after
  // the upgrade must come from the second run.
  EXPECT_FALSE(FileExists(sim_.File("MerrowZevFT/" + kSampleSettings)));
  WriteFile(sim_.File("MerrowZevFT/MerrowZevFT.ini"), kPilotSettings);

  const Finished upgrade = Install();
  ASSERT_EQ(upgrade.exitCode, 0) << upgrade.errorOutput;
  EXPECT_EQ(ReadFile(sim_.File("MerrowZevFT/MerrowZevFT.ini")), kPilotSettings);
  EXPECT_EQ(ReadFile(sim_.File("MerrowZevFT/" + kSampleSettings)),
            ReadFile(kit_->File("MerrowZevFT/MerrowZevFT.ini")));
  EXPECT_EQ(ReadFile(sim_.File("Gauges/Tankwise.gau")),
            ReadFile(kit_->File("Gauges/Tankwise.gau")));
}

TEST_F(InstallerE2eTest, AGaugeTheSimulatorHoldsOpenIsReportedNotSkippedSilently) {
  ASSERT_EQ(Install().exitCode, 0);
  Fsim fsim(*target_, sim_.path());
  const nlohmann::json loaded =
      fsim.Answer("load " + target_->SeenPath(sim_.File("Gauges/Tankwise.gau")));
  // If the load failed, nothing would hold the file and the exit codes below would prove nothing.
  ASSERT_FALSE(loaded.contains("error")) << loaded.dump();

  const Finished upgrade = Install();
  // Both the setup program and the uninstaller report a held file with 3, distinct from the 2 of a
  // refused folder.
  EXPECT_EQ(upgrade.exitCode, 3);

  // The uninstaller stops with the held file and keeps itself and its entry for another try.
  const Finished uninstall = Uninstall();
  EXPECT_EQ(uninstall.exitCode, 3);
  EXPECT_TRUE(FileExists(sim_.File("Gauges/Tankwise.gau")));
  EXPECT_TRUE(FileExists(sim_.File("MerrowZevFT/Uninstall.exe")));
  EXPECT_TRUE(Registry(kUninstallKey).has_value());
}

TEST_F(InstallerE2eTest, ASilentUninstallRemovesWhatTheInstallerWroteAndKeepsThePilotsFiles) {
  ASSERT_EQ(Install().exitCode, 0);
  WriteFile(sim_.File("MerrowZevFT/MerrowZevFT.ini"), kPilotSettings);
  WriteFile(sim_.File("MerrowZevFT/MerrowZevFT.log"), "a line\r\n");
  WriteFile(sim_.File("MerrowZevFT/My notes.txt"), "mine");
  // The second install finds settings in place and adds the sample file, so the uninstall has that
  // to remove as well; the list below does not contain it.
  ASSERT_EQ(Install().exitCode, 0);

  const Finished uninstall = Uninstall();
  ASSERT_EQ(uninstall.exitCode, 0) << uninstall.errorOutput;
  EXPECT_EQ(FilesBelow(sim_.path()),
            (std::vector<std::string>{"Gauges/Pilots_own.gau", "MerrowZevFT/MerrowZevFT.ini",
                                      "MerrowZevFT/MerrowZevFT.log", "MerrowZevFT/My notes.txt",
                                      "MerrowZevFT/Sortie.csv"}));
  EXPECT_EQ(ReadFile(sim_.File("MerrowZevFT/MerrowZevFT.ini")), kPilotSettings);
  EXPECT_FALSE(Registry(kUninstallKey).has_value());
  EXPECT_FALSE(Registry(kProductKey).has_value());
  EXPECT_TRUE(StartMenuEntries().empty());
}

TEST_F(InstallerE2eTest, AnUninstallOfAnUnchangedInstallLeavesOnlyTheSimulatorsFolders) {
  ASSERT_EQ(Install().exitCode, 0);
  // With this file gone the Gauges folder ends up empty, so its survival at the end shows that the
  // uninstaller spares the folder itself, not just one that still has files in it.
  fs::remove(sim_.File("Gauges/Pilots_own.gau"));
  ASSERT_EQ(Uninstall().exitCode, 0);
  // The settings and the sample companion file stay, as the pilot did not ask to remove them;
  // the Gauges folder is the simulator's.
  EXPECT_EQ(FilesBelow(sim_.path()),
            (std::vector<std::string>{"MerrowZevFT/MerrowZevFT.ini", "MerrowZevFT/Sortie.csv"}));
  EXPECT_TRUE(fs::is_directory(sim_.File("Gauges")));
}

TEST_F(InstallerE2eTest, RemovingTheSettingsTooTakesTheSettingsAndLogButNoFileOfThePilots) {
  ASSERT_EQ(Install().exitCode, 0);
  WriteFile(sim_.File("MerrowZevFT/MerrowZevFT.ini"), kPilotSettings);
  WriteFile(sim_.File("MerrowZevFT/MerrowZevFT.log"), "a line\r\n");
  // Run again over existing settings and log, so that a sample file is also there to be removed.
  ASSERT_EQ(Install().exitCode, 0);
  WriteFile(sim_.File("MerrowZevFT/My notes.txt"), "mine");

  ASSERT_EQ(Uninstall({"/REMOVESETTINGS"}).exitCode, 0);
  EXPECT_EQ(FilesBelow(sim_.path()),
            (std::vector<std::string>{"Gauges/Pilots_own.gau", "MerrowZevFT/My notes.txt"}));
}

TEST_F(InstallerE2eTest, WithoutAFolderGivenItTakesTheEarlierOneElseASimulatorInProgramFiles) {
  // Lies in the prefix that the tests share, not in sim_, which is why the test removes it at its
  // end.
  const fs::path simulatorInProgramFiles =
      fs::path(prefix_->home()) / "prefix/drive_c/Program Files/Some simulator";
  fs::create_directories(simulatorInProgramFiles / "Gauges");
  // SetUp has deleted the keys of earlier installs, so the setup program has to find the folder
  // under Program Files by itself.
  ASSERT_EQ(InstallWith({"/S"}).exitCode, 0);
  EXPECT_TRUE(FileExists((simulatorInProgramFiles / "Gauges/Tankwise.gau").string()));

  ASSERT_EQ(Install().exitCode, 0);
  ASSERT_EQ(InstallWith({"/S"}).exitCode, 0);
  // A sample appears only where settings already exist. Both folders hold settings by now, so the
  // one with the sample is the one the last install chose: the most recent folder, not the one in
  // Program Files.
  EXPECT_TRUE(FileExists(sim_.File("MerrowZevFT/" + kSampleSettings)));
  EXPECT_FALSE(FileExists((simulatorInProgramFiles / "MerrowZevFT" / kSampleSettings).string()));
  fs::remove_all(simulatorInProgramFiles);
}

TEST_F(InstallerE2eTest, ASilentInstallIntoAFolderWithoutGaugesIsRefused) {
  TempDir notTheSimulator;
  const Finished install = Install(notTheSimulator.path());
  EXPECT_EQ(install.exitCode, 2);
  EXPECT_TRUE(FilesBelow(notTheSimulator.path()).empty());
  // FilesBelow would not show an empty folder left behind, so it is checked on its own.
  EXPECT_FALSE(fs::exists(notTheSimulator.File("MerrowZevFT")));
  EXPECT_FALSE(Registry(kUninstallKey).has_value());
}

}  // namespace
}  // namespace merrow::e2e
