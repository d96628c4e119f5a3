/*
 * Runs the program from start to end as a set of event routines that go through RunUnderErrorRule.
 * Show loads the form, adds the timer and enters the event loop. From then on a tick reads the
 * aircraft title, compares it with the configured ones, and either runs the route, report and
 * effect routines or clears one step of old history. The tick leaves what it learned in
 * captionState_, which ShowCaption turns into window text afterwards. ended_ is the shared stop
 * flag: once it is set no routine starts, and ProgramEnded unwinds one that is still running.
 */
#include "companion/frm_merrow_ft.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/cp1252.h"

namespace merrow::companion {
namespace {

std::string TitleIn(const std::array<char, frmMerrowFT::kTitleBufferBytes>& buffer) {
  // The title ends at the first NUL or after 257 characters, whichever comes first, so a field
  // without a NUL still gives a bounded string.
  std::size_t length = 0;
  while (length < frmMerrowFT::kTitleMostChars && buffer[length] != '\0') ++length;
  return std::string(buffer.data(), length);
}

// The codes of a message that did not reach a server or came back unserved.
bool ServerGone(link::LinkResult code) {
  return code == link::LinkResult::kTimedOut || code == link::LinkResult::kSendFailed ||
         code == link::LinkResult::kBadData;
}

}  // namespace

frmMerrowFT::frmMerrowFT(link::modFSUIPC& link, platform::Files& files,
                         platform::EventLoop& eventLoop, platform::SoundPlayer& mmc,
                         SecondsSinceMidnightClock secondsSinceMidnight, UniformRandom& random,
                         platform::MessageDialog& dialog, ExitRoutine exitProgram)
    : frmMerrowFT(files.ProgramFolder(), link, files, eventLoop, mmc,
                  std::move(secondsSinceMidnight), random, dialog, std::move(exitProgram)) {}

// Members are initialized in the order the class declares them, so programFolder_ is filled before
// logPath_ and settings_ build their paths from it. They must read the member, because the
// parameter of nearly the same name has been moved from.
frmMerrowFT::frmMerrowFT(std::string programFolder, link::modFSUIPC& link, platform::Files& files,
                         platform::EventLoop& eventLoop, platform::SoundPlayer& mmc,
                         SecondsSinceMidnightClock secondsSinceMidnight, UniformRandom& random,
                         platform::MessageDialog& dialog, ExitRoutine exitProgram)
    : files_(files),
      eventLoop_(eventLoop),
      MMC(mmc),
      secondsSinceMidnight_(std::move(secondsSinceMidnight)),
      random_(random),
      dialog_(dialog),
      exitProgram_(std::move(exitProgram)),
      programFolder_(std::move(programFolder)),
      logPath_(programFolder_ + "\\" + kLogFileName),
      settings_(files, programFolder_ + "\\" + modINI::kFileName),
      loggedLink_(link, [this](std::string_view text) { WriteLog(text); }) {
  MMC.SetStatusUpdateHandler([this] { MMC_StatusUpdate(); });
}

frmMerrowFT::~frmMerrowFT() {
  // The handler captures this, so it has to be removed before the form goes, as the player is only
  // held by reference and may live longer.
  MMC.SetStatusUpdateHandler(nullptr);
}

void frmMerrowFT::Show() {
  Form_Load();
  RunUnderErrorRule(&frmMerrowFT::StartTimer);
  // With an exit routine that returns, a failed load gets this far; the loop must not start then.
  if (ended_) return;
  eventLoop_.Run([this] { Form_Unload(); });
}

void frmMerrowFT::Form_Load() {
  RunUnderErrorRule(&frmMerrowFT::LoadForm);
}

void frmMerrowFT::Form_Unload() {
  RunUnderErrorRule(&frmMerrowFT::UnloadForm);
}

void frmMerrowFT::tmrAll_Timer() {
  // A yield inside the tick can deliver the next timer event. The flag covers ShowCaption too, and
  // it is cleared even after a failure because RunUnderErrorRule catches what the routine throws.
  if (tickRunning_) return;
  tickRunning_ = true;
  RunUnderErrorRule(&frmMerrowFT::MonitoringTick);
  RunUnderErrorRule(&frmMerrowFT::ShowCaption);
  tickRunning_ = false;
}

void frmMerrowFT::MMC_StatusUpdate() {
  RunUnderErrorRule(&frmMerrowFT::StatusUpdate);
}

void frmMerrowFT::StartTimer() {
  eventLoop_.AddTimer(kTimerIntervalMs, [this] { tmrAll_Timer(); });
}

void frmMerrowFT::LoadForm() {
  random_.Seed(secondsSinceMidnight_());
  // WriteLog depends on DEBUG, so the notes about the settings file can only be logged after it
  // has been read.
  ReadSettingsOrShowWhy();
  if (settings_.SkippedByteOrderMark()) {
    WriteLog("The settings file \"" + settings_.settingsPath() +
             "\" starts with a UTF-8 byte-order mark, which was skipped");
  }
  for (const std::string& warning : settings_.Warnings()) WriteLog(warning);
  settingsNoticeTicksLeft_ = settings_.Warnings().empty() ? 0 : kSettingsNoticeTicks;
  if (settings_.MORSESOUND) {
    MMC.Open();
    MMC.SetStatusUpdateEnabled(true);
    MMC.SetStatusUpdateIntervalMs(kStatusUpdateIntervalMs);
  }
  aircraftMatches_ = false;
  ShowCaption();
}

void frmMerrowFT::ReadSettingsOrShowWhy() {
  std::optional<std::string> why;
  try {
    settings_.ReadSettings();
    // A file without any aircraft header counts as unusable. Because this case ends the program,
    // the tick can call AircraftTitles.value() without testing it.
    if (!settings_.AircraftTitles) why = settings_.NoHeaderDescription();
  } catch (const std::runtime_error& error) {
    why = error.what();
  }
  if (!why) return;
  dialog_.ShowError(*why);
  // Thrown again after the dialog so that the error rule logs the same text and ends the program.
  throw std::runtime_error(*why);
}

void frmMerrowFT::UnloadForm() {
  if (settings_.MORSESOUND) MMC.Close();
}

void frmMerrowFT::MonitoringTick() {
  // Counted before the link is tried, so the notice also expires without a simulator. Starting
  // from 120, the 120th tick reaches 0 and its ShowCaption drops the warnings.
  if (settingsNoticeTicksLeft_ > 0) --settingsNoticeTicksLeft_;
  captionState_.simulatorAnswers = false;
  if (!loggedLink_.Open()) return;
  std::array<char, kTitleBufferBytes> buffer{};
  link::LinkResult code = link::LinkResult::kOk;
  if (loggedLink_.Read(kTitleOffset, kTitleReadBytes, buffer.data(), code)) {
    const std::string title = TitleIn(buffer);
    WriteLog(title);
    // Cleared only once a new title has arrived. After a read that fails for a reason ServerGone
    // does not cover, the previous answer stands and the aircraft is still served in this tick.
    aircraftMatches_ = false;
    for (const std::string& entry : settings_.AircraftTitles.value()) {
      if (platform::EqualsIgnoringCaseCp1252(entry, title)) aircraftMatches_ = true;
    }
    captionState_.simulatorAnswers = true;
    captionState_.simulatorGone = false;
    captionState_.aircraftServed = aircraftMatches_;
    captionState_.title = title;
  } else if (settings_.RECONNECT && ServerGone(code)) {
    // The tick ends here so that the route, report and effect state wait unchanged for the
    // simulator's return; the next tick starts again from the link's handshake.
    loggedLink_.Reset();
    // Without this, ShowCaption and AircraftMatches() would go on using the aircraft of the lost
    // connection.
    aircraftMatches_ = false;
    return;
  } else if (ServerGone(code)) {
    // Without RECONNECT the link keeps the server that went away and never finds a new one.
    captionState_.simulatorGone = true;
  }
  if (aircraftMatches_) {
    // Serving the aircraft restarts the clearing, so a later stretch without it begins again from
    // the first step.
    historyClearing_.Restart();
    LoadRouteTable();
    if (routeTable_.RouteLoaded()) CheckReportTime();
    RunEffects();
    return;
  }
  ClearHistoriesStep();
}

void frmMerrowFT::ClearHistoriesStep() {
  // At most one range of slots is cleared in a tick; an empty result means there is nothing left
  // to clear.
  if (const std::optional<HistoryClearing::Slots> slots = historyClearing_.NextStep()) {
    burnout_.ClearSlots(slots->first, slots->count);
  }
}

void frmMerrowFT::ShowCaption() {
  // The notices go into a copy made for this call, so captionState_ keeps only the lasting state
  // and expired notices need no removal.
  CaptionState shown = captionState_;
  shown.notices.clear();
  if (settingsNoticeTicksLeft_ > 0) shown.notices = settings_.Warnings();
  if (routeNotice_ && captionState_.simulatorAnswers && aircraftMatches_) {
    shown.notices.push_back(*routeNotice_);
  }
  if (captionState_.reportRow && !missingSoundFiles_.empty()) {
    std::string names;
    for (const std::string& name : missingSoundFiles_) names += (names.empty() ? "" : ", ") + name;
    shown.notices.push_back("Morse sound missing: " + names);
  }
  std::string caption = CaptionText(shown);
  if (caption == shownCaption_) return;
  eventLoop_.SetCaption(caption);
  shownCaption_ = std::move(caption);
}

void frmMerrowFT::YieldToWindow() {
  eventLoop_.Yield();
  // An event handled inside the yield has its own error handler, so its failure shows here only as
  // ended_. Throwing stops the interrupted routine before it does more reads or writes.
  if (ended_) throw ProgramEnded{};
}

void frmMerrowFT::WriteLog(std::string_view text) {
  if (!settings_.DEBUG) return;
  try {
    files_.AppendLine(logPath_, text);
  } catch (const std::exception&) {
    // The line is lost; the time-out test below still runs.
  }
  // Tested even when the line could not be written, but not while DEBUG is off, because of the
  // return above.
  if (text == kTimeOutText) EndProgramAtOnce();
}

void frmMerrowFT::RunUnderErrorRule(void (frmMerrowFT::*routine)()) {
  if (ended_) return;
  try {
    (this->*routine)();
  } catch (const ProgramEnded&) {
  } catch (const std::exception& error) {
    ApplyErrorRule(error.what());
  } catch (...) {
    ApplyErrorRule("Unknown error");
  }
}

void frmMerrowFT::ApplyErrorRule(const std::string& description) {
  // WriteLog drops its text unless DEBUG is on, so this has to come before the call.
  settings_.DEBUG = true;
  try {
    WriteLog(description);
  } catch (const ProgramEnded&) {
    // The description was the time-out text, so WriteLog has already called the exit routine;
    // going on would call it twice.
    return;
  }
  ended_ = true;
  exitProgram_();
}

void frmMerrowFT::EndProgramAtOnce() {
  // Set before the exit routine runs, so that if it returns, or an event arrives meanwhile, no
  // further routine starts.
  ended_ = true;
  exitProgram_();
  throw ProgramEnded{};
}

}  // namespace merrow::companion
