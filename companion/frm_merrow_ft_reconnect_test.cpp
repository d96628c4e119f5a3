/*
 * Checks how the form's tick loses and regains its link to the simulator when RECONNECT is set,
 * and that it keeps the old link when it is not. ShowServed brings the form to a matched aircraft
 * over an open link; a test then breaks the link, ticks, and restores the server. The failing tick
 * only closes the link, and a later tick opens a new one with a full handshake. Live mappings and
 * atoms, mapping names, first offsets and log lines show which of these steps took place.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "companion/frm_merrow_ft.h"
#include "companion/frm_merrow_ft_fixture.h"
#include "companion/frm_merrow_ft_report_fixture.h"
#include "link/link_result.h"
#include "platform/sound_player.h"
#include "tests/support/named_case.h"

namespace merrow::companion {
namespace {

using test_support::PrintTo;
using Lines = std::vector<std::string>;

constexpr const char* kTitle = "Flying boat A";
constexpr const char* kNoLink = "Cannot link to FSUIPC or WideClient";
constexpr const char* kSendFailed = "IPC sendmessage failed all retries";

class ReconnectTest : public ::testing::Test, public FormFixture {
 protected:
  // Shows the form with the settings lines after the aircraft header and serves the configured
  // aircraft for one tick; the exchanges start empty.
  void ShowServed(const std::string& settingsLines) {
    WriteSettings(std::string("[") + kTitle + "]\r\n" + settingsLines);
    Show();
    StartServer(kTitle);
    Tick();
    ASSERT_TRUE(form->AircraftMatches());
    server.ClearExchanges();
  }
  // A server started anew; the fake keeps what the first handshake wrote over the simulator
  // version's upper half, so the versions are served again.
  void RestartServer() {
    ServeVersions();
    StartServer(kTitle);
  }
  // The value covers both 0x3308 and, in its upper half, 0x330A, which the handshake reads
  // separately.
  void ServeVersions() { server.PokeValue<std::uint32_t>(0x3308, 0xFADE0001); }
  // The mapping name of every exchange, in order.
  Lines MappingNames() const {
    Lines names;
    for (const auto& exchange : server.exchanges()) names.push_back(exchange.mappingName);
    return names;
  }
  // The offset of each exchange's first record, in order.
  std::vector<std::uint32_t> FirstOffsets() const {
    // An exchange without records gives 0, so the positions in the result stay in step with the
    // exchanges.
    std::vector<std::uint32_t> offsets;
    for (const auto& exchange : server.exchanges()) {
      offsets.push_back(exchange.records.empty() ? 0 : exchange.records[0].offset);
    }
    return offsets;
  }
};

TEST_F(ReconnectTest, WithoutTheSettingARestartedServerIsNeverReached) {
  ShowServed("RECONNECT=0\r\n");
  server.RemoveWindow("FS98MAIN");
  Tick(2);
  // A new server is running from here on, yet the three ticks must send it nothing, because the
  // form still holds the link to the old one.
  StartServer(kTitle);
  Tick(3);
  EXPECT_TRUE(server.exchanges().empty());
  EXPECT_EQ(server.liveMappings(), 1u) << "the first link is kept for good";
  EXPECT_TRUE(form->AircraftMatches());
}

// One way to break the link, applied after a good tick, so that the next title read is the first
// to fail.
struct FailureCase {
  const char* name;
  // Makes the next title read fail; gives whether the server window went away with it.
  bool (*fail)(link::FakeLinkServer&);
};

class ReconnectFailureTest : public ReconnectTest,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ReconnectFailureTest, TheFirstFailingTitleReadClosesTheLinkAndTheNextTickOpensItAnew) {
  ShowServed("RECONNECT=1\r\n");
  // The result decides the recovery below: a vanished window needs a new server, while in the
  // other cases the same server simply answers again.
  const bool windowGone = GetParam().fail(server);
  Tick();
  EXPECT_FALSE(form->AircraftMatches());
  EXPECT_EQ(server.liveAtoms(), 0u);
  EXPECT_EQ(server.liveMappings(), 0u);
  // A send that fails may leave no recorded exchange, while a reply with bad data leaves one,
  // hence at most one.
  EXPECT_LE(server.exchanges().size(), 1u) << "the tick ends at the failed title read";
  if (windowGone) {
    Tick(2);
    EXPECT_EQ(server.liveMappings(), 0u) << "no server, nothing opened";
    RestartServer();
  }
  // Needed for the cases that did not restart the server, because the first handshake wrote over
  // the upper half of the version value.
  ServeVersions();
  server.ClearExchanges();
  Tick();
  // At least four exchanges must exist before the first four are copied, or the iterator range
  // would run past the end.
  const std::vector<std::uint32_t> offsets = FirstOffsets();
  ASSERT_GE(offsets.size(), 4u);
  EXPECT_EQ(std::vector<std::uint32_t>(offsets.begin(), offsets.begin() + 4),
            (std::vector<std::uint32_t>{0x3304, 0x3308, 0x330A, 0x3D00}))
      << "the whole handshake, then the title";
  // The trailing 2 marks the second opening of the link, and the title read has to use the same
  // new mapping as the handshake.
  for (const std::string& name : MappingNames()) EXPECT_EQ(name, "FSASMLIB:IPC:1A4:2");
  EXPECT_TRUE(form->AircraftMatches());
  EXPECT_EQ(server.liveMappings(), 1u);
  EXPECT_EQ(exits, 0);
}

INSTANTIATE_TEST_SUITE_P(Codes, ReconnectFailureTest,
                         ::testing::Values(FailureCase{"ServerGoneCode12",
                                                       [](link::FakeLinkServer& s) {
                                                         s.RemoveWindow("FS98MAIN");
                                                         return true;
                                                       }},
                                           FailureCase{"TimedOutCode11",
                                                       [](link::FakeLinkServer& s) {
                                                         // Eleven failures use up the first attempt and its
                                                         // retries, so the whole read fails and the exchange
                                                         // after it succeeds.
                                                         s.sendFailures = 11;
                                                         s.sendFailureError = 0;
                                                         return false;
                                                       }},
                                           FailureCase{"BadDataCode13",
                                                       [](link::FakeLinkServer& s) {
                                                         // Only the first exchange gets the reply 0; later
                                                         // ones get 1. The flag lives in the closure, so the
                                                         // hook can stay installed while the link is opened
                                                         // again.
                                                         s.beforeServe =
                                                             [&s, first = true](
                                                                 link::FakeExchange&) mutable {
                                                               s.replyValue = first ? 0 : 1;
                                                               first = false;
                                                             };
                                                         return false;
                                                       }}),
                         test_support::CaseName());

TEST_F(ReconnectTest, WhileNoServerAnswersTicksEndAtTheLinkAsBeforeTheFirstOne) {
  ShowServed("DEBUG=1\r\nRECONNECT=1\r\n");
  server.RemoveWindow("FS98MAIN");
  Tick(3);
  RestartServer();
  Tick();
  // One line for each tick: the title from ShowServed, the failed send that closes the link, two
  // ticks that find no server, and the title again after the restart.
  EXPECT_EQ(LogLines(), (Lines{kTitle, kSendFailed, kNoLink, kNoLink, kTitle}));
}

TEST_F(ReconnectTest, AServerRefusingTheVersionOnReconnectGivesTheCodeOfTheStart) {
  ShowServed("DEBUG=1\r\nRECONNECT=1\r\n");
  server.RemoveWindow("FS98MAIN");
  Tick();
  // This version is refused, while 0x19980005 further down is accepted. It is set before the
  // restart so that the first handshake with the new server meets it.
  server.PokeValue<std::uint32_t>(0x3304, 0x19980004);
  RestartServer();
  Tick();
  EXPECT_EQ(LogLines().back(), link::LinkErrorText(link::LinkResult::kNoSimulatorOnServer));
  EXPECT_EQ(server.liveMappings(), 0u);
  server.PokeValue<std::uint32_t>(0x3304, 0x19980005);
  // The refused attempt may have written over the version value as well, so it is served afresh
  // before the next tick.
  ServeVersions();
  server.ClearExchanges();
  Tick();
  EXPECT_TRUE(form->AircraftMatches());
  EXPECT_EQ(MappingNames().front(), "FSASMLIB:IPC:1A4:2") << "a failed open keeps the name";
}

TEST_F(ReconnectTest, TheResetTickLeavesTheHistoriesAsTheyWere) {
  ShowServed("RECONNECT=1\r\n");
  FillHistories(7, 8);
  server.RemoveWindow("FS98MAIN");
  // The first tick closes the link and the other two run without a server; none of them may touch
  // the values filled in above.
  Tick(3);
  EXPECT_EQ(form->historyClearing().ClearStep(), 0);
  EXPECT_EQ(form->burnout().ThrottleHistory1()[0], 7);
  EXPECT_EQ(form->burnout().ThrottleHistory2()[1200], 8);
}

// Built on ReportTest instead of ReconnectTest, because it needs the route helpers and a link
// opened without a tick.
class ReconnectReportTest : public ReportTest {};

TEST_F(ReconnectReportTest, AMorseReportGoesOnSoundingAndTheRouteStaysWhileTheLinkIsGone) {
  ShowMatched("MORSESOUND=1\r\nRECONNECT=1\r\n");
  SetRoute({{"1", "12:00", "Hafen", "", "", ""}});
  form->morseSender().Start("AB #");
  mmc.mode = platform::SoundPlayer::kModeStopped;
  form->SendReport();
  server.RemoveWindow("FS98MAIN");
  Tick();
  // The link must really be gone here, or the signs that follow would prove nothing.
  ASSERT_EQ(server.liveMappings(), 0u);
  // Twenty events are more than the three that the remaining signs need. The report has four
  // characters, so the position ends at 5.
  for (int event = 0; event < 20; ++event) mmc.RaiseStatusUpdate();
  EXPECT_EQ(form->morseSender().PlayPos(), 5) << "every sign played";
  EXPECT_TRUE(form->routeTable().RouteLoaded());
  EXPECT_EQ(form->routeTable().rows()[1][2], "Hafen");
  EXPECT_EQ(exits, 0);
}

}  // namespace
}  // namespace merrow::companion
