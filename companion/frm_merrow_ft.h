#pragma once
// frmMerrowFT: the companion program's one form. It holds the program's units for the life
// of the process, and its event routines are the program's top level: Form_Load, the 500 ms
// monitoring tick tmrAll_Timer, the sound player's MMC_StatusUpdate and Form_Unload.
//
// The error rule: every event routine runs under one handler. An exception that leaves the
// routine switches DEBUG on, logs the exception's text and ends the program at once, without
// Form_Unload. So routines raise an exception for any failure other than a link result code,
// and never catch one they did not raise themselves. "Ending at once" is the exit routine; one
// that returns (in tests) unwinds the routine to its edge, and no event runs afterwards.
//
// The form owns the link's reads and writes, in their order and with the yields between
// them, and hands the values read to its units, which decide: the settings (modINI), the
// route table, the report scheduler, the report texts, the engine lights, the burnout, the
// history clearing, the water glue and the Morse sender. Its routines are defined in
// frm_merrow_ft.cpp (the shell and the tick), frm_merrow_ft_route.cpp (LoadRouteTable),
// frm_merrow_ft_report.cpp (CheckReportTime and the report texts), frm_merrow_ft_morse.cpp
// (SendReport, PlayNextSign and the status update) and frm_merrow_ft_effects.cpp (RunEffects
// and the effects).
//
// The window tells what the program is doing (companion/caption.h), in the pilot's language:
// the caption in a few words, the window's texts in full with the aircraft title read and the
// notices. The form notes its state from what the tick and the Morse transmission already
// know, and shows it when its texts change, without an exchange of its own. The notices are
// the faults a pilot should mend while they matter: the settings' mistakes for as long as the
// program runs, a configured title that matches only when read as UTF-8 while that aircraft
// is loaded, a missing companion file while the aircraft is served, missing Morse sound files
// while a report is sounded. Each is logged once, in English. Settings the program cannot
// use are shown in the message dialog before the error rule ends the program.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "companion/burnout.h"
#include "companion/caption.h"
#include "companion/history_clearing.h"
#include "companion/logged_link.h"
#include "companion/mod_ini.h"
#include "companion/morse_sender.h"
#include "companion/report_scheduler.h"
#include "companion/route_table.h"
#include "companion/uniform_random.h"
#include "companion/water_glue.h"
#include "link/mod_fsuipc.h"
#include "platform/event_loop.h"
#include "platform/files.h"
#include "platform/message_dialog.h"
#include "platform/sound_player.h"
#include "platform/ui_language.h"

namespace merrow::companion {

// Ends the process at once: no further event, no unload, nothing flushed.
using ExitRoutine = std::function<void()>;
// Whole seconds since local midnight.
using SecondsSinceMidnightClock = std::function<std::uint32_t()>;

class frmMerrowFT {
 public:
  static constexpr const char* kLogFileName = "MerrowZevFT.log";
  static constexpr const char* kTimeOutText = "IPC timed out all retries";
  static constexpr std::uint32_t kTimerIntervalMs = 500;
  static constexpr std::uint32_t kTitleOffset = 0x3D00;
  static constexpr std::uint32_t kTitleReadBytes = 598;
  static constexpr std::size_t kTitleBufferBytes = 599;
  static constexpr std::size_t kTitleMostChars = 257;
  static constexpr std::uint32_t kStatusUpdateIntervalMs = 10;

  // dialog shows why the program ends when it cannot use its settings; language is the one
  // of the window's and the dialog's texts.
  frmMerrowFT(link::modFSUIPC& link, platform::Files& files, platform::EventLoop& eventLoop,
              platform::SoundPlayer& mmc, SecondsSinceMidnightClock secondsSinceMidnight,
              UniformRandom& random, platform::MessageDialog& dialog, ExitRoutine exitProgram,
              platform::UiLanguage language = platform::UiLanguage::kEnglish);
  frmMerrowFT(const frmMerrowFT&) = delete;
  frmMerrowFT& operator=(const frmMerrowFT&) = delete;
  ~frmMerrowFT();

  // Loads the form, starts tmrAll and runs the event loop until the window closes.
  void Show();

  // The event routines, each under the error rule. A timer event that comes while a tick is
  // still running (through a yield inside it) is ignored: ticks do not nest.
  void Form_Load();
  void Form_Unload();
  void tmrAll_Timer();
  void MMC_StatusUpdate();

  // Appends the text as one line to the log while DEBUG is on; logging kTimeOutText then ends
  // the program. Never reports a failure.
  void WriteLog(std::string_view text);

  // What unwinds a routine to its edge once the program has been ended.
  struct ProgramEnded {};

  // Routines of the subsystems, called by the tick.
  void LoadRouteTable();
  void CheckReportTime();
  void RunEffects();
  // The report's routines, called by CheckReportTime and MMC_StatusUpdate: the texts for
  // "[STANDORT]" and "[WETTER]", the message display and the Morse signs.
  std::string PositionText();
  std::string WeatherText();
  void SendReport();
  void PlayNextSign();

  const std::string& programFolder() const { return programFolder_; }
  const std::string& logPath() const { return logPath_; }
  bool ended() const { return ended_; }

  const modINI& settings() const { return settings_; }
  // Whether the aircraft of the last title read is a configured one.
  bool AircraftMatches() const { return aircraftMatches_; }

  // The units, for what the routines leave in them.
  HistoryClearing& historyClearing() { return historyClearing_; }
  RouteTable& routeTable() { return routeTable_; }
  Burnout& burnout() { return burnout_; }
  WaterGlue& waterGlue() { return waterGlue_; }
  MorseSender& morseSender() { return morseSender_; }

 private:
  frmMerrowFT(std::string programFolder, link::modFSUIPC& link, platform::Files& files,
              platform::EventLoop& eventLoop, platform::SoundPlayer& mmc,
              SecondsSinceMidnightClock secondsSinceMidnight, UniformRandom& random,
              platform::MessageDialog& dialog, ExitRoutine exitProgram,
              platform::UiLanguage language);

  // The bodies of the event routines.
  void LoadForm();
  void UnloadForm();
  void MonitoringTick();
  void StatusUpdate();
  void StartTimer();

  void RunUnderErrorRule(void (frmMerrowFT::*routine)());
  void ApplyErrorRule(const std::string& description);
  // Ends the program; when the exit routine returns, unwinds to the routine's edge.
  [[noreturn]] void EndProgramAtOnce();
  void ClearHistoriesStep();
  // Yields to the window system; an event inside the yield may have ended the program.
  void YieldToWindow();

  void ReadSettingsOrShowWhy();
  void ReadRouteFile(const std::string& routePath);
  // Names a companion file that is not there, once per flight, and keeps it for the caption.
  void NoteMissingRouteFile(const std::string& routePath);
  // Names a Morse sound file that is not there, once per file.
  void NoteMissingSoundFile(const std::string& fileName, const std::string& path);
  // Notes a configured title that is the title read only when taken as UTF-8, once per title.
  void NoteUtf8Title(const std::string& title);
  // Shows captionState_ in the caption and the window's texts, each when it differs from
  // the last shown.
  void ShowCaption();
  std::vector<std::string> NoticeTexts() const;

  // The flight effects that RunEffects runs.
  void EngineEffect();
  void EngineBurnout();
  void GlueEffect();

  platform::Files& files_;
  platform::EventLoop& eventLoop_;
  platform::SoundPlayer& MMC;
  SecondsSinceMidnightClock secondsSinceMidnight_;
  UniformRandom& random_;
  platform::MessageDialog& dialog_;
  ExitRoutine exitProgram_;
  std::string programFolder_;
  std::string logPath_;
  modINI settings_;
  LoggedLink loggedLink_;
  bool aircraftMatches_ = false;
  HistoryClearing historyClearing_;
  RouteTable routeTable_;
  ReportScheduler reportScheduler_{routeTable_};
  Burnout burnout_;
  WaterGlue waterGlue_;
  MorseSender morseSender_;
  platform::UiLanguage language_;
  CaptionState captionState_;
  // The companion file's name, and whether a ".txt" form of it is there.
  struct RouteNotice {
    std::string fileName;
    bool renameTxt = false;
  };
  std::optional<RouteNotice> routeNotice_;
  // The title read and the configured entry that matches it only as UTF-8.
  std::optional<std::pair<std::string, std::string>> utf8Title_;
  std::vector<std::string> missingSoundFiles_;
  std::string shownCaption_;
  std::optional<platform::WindowTexts> shownTexts_;
  bool tickRunning_ = false;
  // Between a sign's "Open" and its "Play": status updates are ignored, so no sign is skipped.
  bool signOpening_ = false;
  bool ended_ = false;
};

}  // namespace merrow::companion
