// The companion program beside an fsim that dies or stops, beside names of mappings left or
// held by others, in a program folder it cannot write and without some of its Morse files, on
// the build under test (natively, or the Windows program under Wine where the fault exists
// there).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tests/harness/e2e.h"

namespace merrow::e2e {
namespace {

// Breaks the link between the companion and fsim in different ways and checks whether the program
// carries on, recovers or ends. Engine 1's light bit is the probe: fsim starts with it off and a
// fuel flow set, so the bit comes on only when the program's reads and writes get through. Tests
// of a broken link first wait for that bit, while tests of the mapping name start the program
// alone, because the name contains its process id. The log texts tell the kinds of failure apart.
constexpr const char* kTimedOut = "IPC timed out all retries";
constexpr const char* kSendFailed = "IPC sendmessage failed all retries";
constexpr const char* kNoServer = "Cannot link to FSUIPC or WideClient";
constexpr const char* kMappingFailed = "Failed to create a file mapping object";
constexpr std::int64_t kLightsOff = 0x8401;
// kLightsOff with bit 0x10 added: 0x8401 | 0x10 = 0x8411. Comparing the whole word also checks
// that the other bits are kept.
constexpr std::int64_t kEngine1Light = 0x8411;

// The shared memory object the companion's link creates, natively.
std::string CompanionShmName(pid_t pid) {
  char name[64];
  // The process id goes in as upper-case hex without padding: 48879 gives /FSASMLIB:IPC:BEEF:1.
  // The name has to match the program's own exactly, or the squatting tests would block nothing.
  std::snprintf(name, sizeof name, "/FSASMLIB:IPC:%X:1", static_cast<unsigned>(pid));
  return name;
}

bool ShmExists(const std::string& shmName) {
  // Linux shows shared memory objects as files in /dev/shm; the name brings its own slash.
  return std::filesystem::exists("/dev/shm" + shmName);
}

class FaultE2eTest : public ::testing::Test {
 protected:
  void StartFsim() {
    fsim = std::make_unique<Fsim>(target, simDir.path());
    ASSERT_EQ(fsim->Run("serve FS98MAIN"), "{\"serve\": \"FS98MAIN\", \"ok\": true}");
    // The title comes last, so a program already running finds the light word and fuel flow in
    // place once it sees the aircraft.
    for (const char* poke : {"0x0D0C u16 0x8401", "0x0918 f64 1.5", "0x3D00 str Flying boat A"}) {
      fsim->Poke(poke);
    }
  }

  std::optional<std::int64_t> LightSwitches() {
    const nlohmann::json answer = fsim->Answer("peek 0x0D0C u16");
    // Without a value the result is empty and equals neither light constant, so a polling caller
    // simply tries again.
    if (!answer.is_object() || !answer.contains("value")) return std::nullopt;
    return answer["value"].get<std::int64_t>();
  }

  void StartProgram(const std::string& switches) {
    // The switches land in the aircraft's section, so they must be whole lines with their line
    // ends.
    stage.WriteSettings("[Flying boat A]\r\nENGINEEFFECT=1\r\n" + switches);
    program = stage.Start(simDir.path());
  }

  // The program beside a serving fsim, its engine light switched on by it.
  void StartBesideFsim(const std::string& switches) {
    StartFsim();
    StartProgram(switches);
    ASSERT_TRUE(WaitUntil([&] { return LightSwitches() == kEngine1Light; }, 60s)) << ErrorOutput();
  }

  // Natively SIGTERM closes the form and the program ends cleanly; under Wine it kills it.
  void StopProgram() {
    program->Signal(SIGTERM);
    const std::optional<int> status = program->Wait(30s);
    ASSERT_TRUE(status.has_value());
    if (!target.windows) {
      EXPECT_EQ(status, 0) << ErrorOutput();
    }
  }

  // False means the program outlived the whole time given, so this doubles as a check that it
  // keeps running; 0ms only looks.
  bool ProgramEnded(std::chrono::milliseconds within) { return program->Wait(within).has_value(); }
  std::string ErrorOutput() { return program ? program->errorOutput() : std::string(); }
  std::string Log() { return ReadFile(stage.File("MerrowZevFT.log")); }

  const Target& target = Target::FromEnvironment();
  StagedCompanion stage{target};
  TempDir simDir;
  std::unique_ptr<Fsim> fsim;
  // Members are destroyed in reverse order: the program goes before fsim, and both before the
  // folders they use.
  std::unique_ptr<platform::posix::ChildProcess> program;
};

TEST_F(FaultE2eTest, FsimKilledDuringTicksLeavesTheProgramRunningWithDebugOff) {
  StartBesideFsim("");
  fsim->process().Signal(SIGKILL);
  ASSERT_TRUE(fsim->process().Wait(30s));
  // Every tick now fails its exchange; nothing may end the program.
  EXPECT_FALSE(ProgramEnded(8s)) << ErrorOutput();
  EXPECT_FALSE(FileExists(stage.File("MerrowZevFT.log")));
  StopProgram();
}

TEST_F(FaultE2eTest, FsimKilledDuringTicksIsLoggedWithDebugOnAndOnlyATimeOutEndsTheProgram) {
  StartBesideFsim("DEBUG=1\r\n");
  fsim->process().Signal(SIGKILL);
  ASSERT_TRUE(fsim->process().Wait(30s));
  // The kill can fall anywhere in a tick, so either failure is accepted here and the branches
  // below check what must follow each.
  ASSERT_TRUE(WaitUntil([&] { return stage.LogHas(kSendFailed) || stage.LogHas(kTimedOut); }, 90s))
      << Log() << ErrorOutput();
  if (stage.LogHas(kTimedOut)) {
    EXPECT_TRUE(ProgramEnded(30s));
  } else {
    // The count so far is the baseline: one more failure after it proves that the ticks go on.
    const std::size_t failures = stage.LogCount(kSendFailed);
    EXPECT_TRUE(WaitUntil([&] { return stage.LogCount(kSendFailed) > failures; }, 60s)) << Log();
    EXPECT_FALSE(ProgramEnded(0ms));
  }
}

TEST_F(FaultE2eTest, FsimStoppedPastTheTimeOutIsRetriedThenEndsTheProgramWithDebugOn) {
  StartBesideFsim("DEBUG=1\r\n");
  const auto stopped = std::chrono::steady_clock::now();
  // A stopped fsim still exists but answers nothing, so the exchange runs into its time-out.
  fsim->process().Signal(SIGSTOP);
  const bool ended = ProgramEnded(120s);
  const auto waited = std::chrono::steady_clock::now() - stopped;
  // Resumed before the assertion, which may leave the test and would otherwise leave fsim stopped.
  fsim->process().Signal(SIGCONT);
  ASSERT_TRUE(ended) << Log() << ErrorOutput();
  const std::vector<std::string> log = stage.LogLines();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), kTimedOut) << Log();
  // Eleven attempts of 2 s each, with ten pauses between them, before the code.
  EXPECT_GE(waited, 22s);
}

TEST_F(FaultE2eTest, ASquattedMappingNameGivesCode5UntilItIsGone) {
  if (target.windows) GTEST_SKIP() << "the squatter would have to be a Windows program";
  stage.WriteSettings("[Flying boat A]\r\nENGINEEFFECT=1\r\nDEBUG=1\r\n");
  program = stage.Start(simDir.path());
  // This failure shows that the program is ticking without a server, so the name can be taken
  // before fsim gives it a reason to create the mapping.
  ASSERT_TRUE(WaitUntil([&] { return stage.LogHas(kNoServer); }, 30s)) << ErrorOutput();
  // A living process holds the name: it has the object locked.
  const std::string shmName = CompanionShmName(program->pid());
  // O_EXCL makes the call fail if the object already exists, so success means the test itself
  // created it.
  const int squatter = shm_open(shmName.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
  ASSERT_GE(squatter, 0);
  ASSERT_EQ(flock(squatter, LOCK_EX | LOCK_NB), 0);
  StartFsim();
  EXPECT_TRUE(WaitUntil([&] { return stage.LogHas(kMappingFailed); }, 30s)) << Log();
  EXPECT_EQ(LightSwitches(), kLightsOff);

  // Closing the only descriptor drops the lock, and unlinking frees the name, so a later tick can
  // create the mapping.
  close(squatter);
  shm_unlink(shmName.c_str());
  EXPECT_TRUE(WaitUntil([&] { return LightSwitches() == kEngine1Light; }, 30s)) << Log();
  StopProgram();
  EXPECT_FALSE(ShmExists(shmName));
}

TEST_F(FaultE2eTest, ANameLeftByADeadProcessOfTheSamePidIsTakenOver) {
  if (target.windows) GTEST_SKIP() << "a Windows mapping dies with its last handle";
  stage.WriteSettings("[Flying boat A]\r\nENGINEEFFECT=1\r\nDEBUG=1\r\n");
  program = stage.Start(simDir.path());
  ASSERT_TRUE(WaitUntil([&] { return stage.LogHas(kNoServer); }, 30s)) << ErrorOutput();
  // What a killed creator leaves: the object, locked by nobody.
  const std::string shmName = CompanionShmName(program->pid());
  const int left = shm_open(shmName.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
  ASSERT_GE(left, 0);
  // Closed but not unlinked: the name stays while the lock holder is missing, unlike the squatter
  // above.
  close(left);
  StartFsim();
  EXPECT_TRUE(WaitUntil([&] { return LightSwitches() == kEngine1Light; }, 30s)) << Log();
  // The takeover must work at the first try; a logged mapping failure would mean that a tick was
  // lost to the old name.
  EXPECT_FALSE(stage.LogHas(kMappingFailed)) << Log();
  StopProgram();
  EXPECT_FALSE(ShmExists(shmName));
}

TEST_F(FaultE2eTest, AProgramFolderThatCannotBeWrittenGetsNoLogAndTheProgramRuns) {
  // The superuser writes into any folder, so there the log's name is taken by a folder.
  const bool privileged = geteuid() == 0;
  if (privileged) {
    std::filesystem::create_directory(stage.File("MerrowZevFT.log"));
  }
  stage.WriteSettings("[Flying boat A]\r\nENGINEEFFECT=1\r\nDEBUG=1\r\n");
  // Only after the settings are written, since 0555 takes away the right to create files here.
  if (!privileged) std::filesystem::permissions(stage.folder(), std::filesystem::perms(0555));
  StartFsim();
  program = stage.Start(simDir.path());
  EXPECT_TRUE(WaitUntil([&] { return LightSwitches() == kEngine1Light; }, 60s)) << ErrorOutput();
  EXPECT_FALSE(ProgramEnded(2s)) << ErrorOutput();
  // Asks for a regular file because, for the superuser, a folder of that name does exist.
  EXPECT_FALSE(std::filesystem::is_regular_file(stage.File("MerrowZevFT.log")));
  StopProgram();
  // Write permission is needed again to remove the files in the staged folder.
  if (!privileged) std::filesystem::permissions(stage.folder(), std::filesystem::perms::owner_all);
}

TEST_F(FaultE2eTest, MissingMorseFilesLeaveTheTransmissionGoingOn) {
  TempDir flights;
  std::filesystem::remove(stage.File("S.wav"));
  std::filesystem::remove(stage.File("O.wav"));
  // Text 2 stands before Text 1 in the header, so SOS is Text 1. The row's 14:07 matches the 14
  // and 7 poked below, and the file shares its base name with the poked Ostsee.flt.
  WriteFile(flights.File("Ostsee.csv"),
            "Nr;Zeit;Ort;Text 2;Text 1;Text 3\r\n1;14:07;Kiel;;SOS;\r\n");
  stage.WriteSettings("[Flying boat A]\r\nMORSETEXT=1\r\nMORSESOUND=1\r\nDEBUG=1\r\n");
  StartFsim();
  for (const std::string& poke :
       {"0x3E00 str " + target.SeenPath(flights.path()) + "/", std::string("0x3F04 str Ostsee.flt"),
        std::string("0x023B u8 14"), std::string("0x023C u8 7")}) {
    fsim->Poke(poke);
  }
  program = stage.Start(simDir.path());
  const auto endSounded = [&] {
    for (const std::string& line : stage.LogLines()) {
      if (line.starts_with("Play Pos: ") && line.ends_with(" - #")) return true;
    }
    return false;
  };
  EXPECT_TRUE(WaitUntil(endSounded, 120s)) << Log() << ErrorOutput();
  // S is logged as played although S.wav was removed, so a missing file does not skip the
  // position.
  EXPECT_TRUE(stage.LogHas("Play Pos: 2 - S")) << Log();
  EXPECT_FALSE(ProgramEnded(0ms)) << ErrorOutput();
  StopProgram();
}

}  // namespace
}  // namespace merrow::e2e
