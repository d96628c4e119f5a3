/*
 * Runs the program's window, its half-second tick and the sound player's status events. Show loads
 * the settings, starts the timer and enters the event loop; from then on a tick reads the aircraft
 * title over the link, compares it with the configured ones and runs the route, reports and
 * effects only while aircraftMatches_ is set. Events enter through RunUnderErrorRule, which
 * catches what a routine throws and, once ended_ is set, starts no further one. The tick leaves
 * its findings in captionState_, from which ShowCaption builds the texts afterwards.
 */
#include "companion/frm_merrow_ft.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include "companion/pilot_texts.h"
#include "companion/shown_text.h"
#include "platform/cp1252.h"
#include "platform/fpu_precision.h"

namespace merrow::companion {
namespace {

// The read fills 598 of the 599 bytes, so the last stays zero; a title without an earlier
// terminator is cut at 257 characters.
std::string TitleIn(const std::array<char, frmMerrowFT::kTitleBufferBytes>& buffer) {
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
                         platform::MessageDialog& dialog, ExitRoutine exitProgram,
                         platform::UiLanguage language)
    : frmMerrowFT(files.ProgramFolder(), link, files, eventLoop, mmc,
                  std::move(secondsSinceMidnight), random, dialog, std::move(exitProgram),
                  language) {}

// Takes the folder as a value so that it is asked for once. Members are initialised in declaration
// order, so programFolder_ must stay declared before logPath_ and settings_, which are built from
// it.
frmMerrowFT::frmMerrowFT(std::string programFolder, link::modFSUIPC& link, platform::Files& files,
                         platform::EventLoop& eventLoop, platform::SoundPlayer& mmc,
                         SecondsSinceMidnightClock secondsSinceMidnight, UniformRandom& random,
                         platform::MessageDialog& dialog, ExitRoutine exitProgram,
                         platform::UiLanguage language)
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
      loggedLink_(link, [this](std::string_view text) { WriteLog(text); }),
      language_(language) {
  MMC.SetStatusUpdateHandler([this] { MMC_StatusUpdate(); });
}

frmMerrowFT::~frmMerrowFT() {
  // The handler holds this, and the sound player outlives the form, so a later status update would
  // call into a destroyed object.
  MMC.SetStatusUpdateHandler(nullptr);
}

void frmMerrowFT::Show() {
  Form_Load();
  // If loading ended the program, ended_ makes this do nothing and the loop is not entered.
  RunUnderErrorRule(&frmMerrowFT::StartTimer);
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
  if (tickRunning_) return;
  tickRunning_ = true;
  RunUnderErrorRule(&frmMerrowFT::MonitoringTick);
  // A separate run, so the caption is brought up to date even when the tick returned early, for
  // instance because the link did not open.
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
  // Has to come before the log lines below, since the DEBUG setting decides whether WriteLog
  // writes them.
  ReadSettingsOrShowWhy();
  if (settings_.SkippedByteOrderMark()) {
    WriteLog("The settings file \"" + settings_.settingsPath() +
             "\" starts with a UTF-8 byte-order mark, which was skipped");
  }
  for (const SettingsNotice& notice : settings_.Notices()) {
    WriteLog(SettingsNoticeText(notice, platform::UiLanguage::kEnglish));
  }
  if (settings_.MoreNotices() > 0) {
    WriteLog(MoreSettingsNoticesText(settings_.MoreNotices(), platform::UiLanguage::kEnglish));
  }
  if (settings_.MORSESOUND) {
    MMC.Open();
    MMC.SetStatusUpdateEnabled(true);
    MMC.SetStatusUpdateIntervalMs(kStatusUpdateIntervalMs);
  }
  aircraftMatches_ = false;
  ShowCaption();
}

// Shows the pilot the problem in the chosen language, then throws it in English so that the error
// rule logs it and ends the program. When this returns normally, AircraftTitles holds a value,
// which MonitoringTick relies on when it calls value().
void frmMerrowFT::ReadSettingsOrShowWhy() {
  std::optional<SettingsProblem> problem;
  try {
    settings_.ReadSettings();
    if (!settings_.AircraftTitles) problem = settings_.NoHeaderProblem();
  } catch (const SettingsError& error) {
    problem = error.problem();
  }
  if (!problem) return;
  dialog_.ShowError(SettingsProblemText(*problem, language_));
  throw std::runtime_error(SettingsProblemText(*problem, platform::UiLanguage::kEnglish));
}

void frmMerrowFT::UnloadForm() {
  if (settings_.MORSESOUND) MMC.Close();
}

void frmMerrowFT::MonitoringTick() {
  // Cleared first, so that an early return or a failed read below leaves the state at no answer.
  captionState_.simulatorAnswers = false;
  if (!loggedLink_.Open()) return;
  std::array<char, kTitleBufferBytes> buffer{};
  link::LinkResult code = link::LinkResult::kOk;
  if (loggedLink_.Read(kTitleOffset, kTitleReadBytes, buffer.data(), code)) {
    const std::string title = TitleIn(buffer);
    WriteLog(title);
    // Worked out anew for each title read. A failed read that does not reset the link skips this
    // and keeps the last result, so a served aircraft stays served.
    aircraftMatches_ = false;
    for (const std::string& entry : settings_.AircraftTitles.value()) {
      if (platform::EqualsIgnoringCaseCp1252(entry, title)) aircraftMatches_ = true;
    }
    captionState_.simulatorAnswers = true;
    captionState_.simulatorGone = false;
    captionState_.aircraftServed = aircraftMatches_;
    captionState_.title = title;
    NoteUtf8Title(title);
  } else if (settings_.RECONNECT && ServerGone(code)) {
    // The tick ends here so that the route, report and effect state wait unchanged for the
    // simulator's return; the next tick starts again from the link's handshake.
    loggedLink_.Reset();
    aircraftMatches_ = false;
    return;
  } else if (ServerGone(code)) {
    // Without RECONNECT the link keeps the server that went away and never finds a new one.
    captionState_.simulatorGone = true;
  }
  if (aircraftMatches_) {
    historyClearing_.Restart();
    LoadRouteTable();
    if (routeTable_.RouteLoaded()) CheckReportTime();
    RunEffects();
    return;
  }
  // With no configured aircraft each tick takes at most one step of the clearing, until NextStep
  // has no slots to give.
  ClearHistoriesStep();
}

void frmMerrowFT::ClearHistoriesStep() {
  if (const std::optional<HistoryClearing::Slots> slots = historyClearing_.NextStep()) {
    burnout_.ClearSlots(slots->first, slots->count);
  }
}

void frmMerrowFT::NoteUtf8Title(const std::string& title) {
  if (aircraftMatches_) return;
  const std::optional<std::string> entry = settings_.TitleMatchingOnlyAsUtf8(title);
  if (!entry) return;
  // The same title comes back tick after tick and must not fill the log.
  if (utf8Title_ && utf8Title_->first == title) return;
  utf8Title_ = std::make_pair(title, *entry);
  WriteLog(Utf8TitleNotice(title, *entry, platform::UiLanguage::kEnglish));
}

// Builds the list afresh from conditions that hold at the call, so a notice goes away without
// anything having to remove it.
std::vector<std::string> frmMerrowFT::NoticeTexts() const {
  std::vector<std::string> notices;
  for (const SettingsNotice& notice : settings_.Notices()) {
    notices.push_back(SettingsNoticeText(notice, language_));
  }
  if (settings_.MoreNotices() > 0) {
    notices.push_back(MoreSettingsNoticesText(settings_.MoreNotices(), language_));
  }
  if (utf8Title_ && captionState_.simulatorAnswers && !aircraftMatches_ &&
      captionState_.title == utf8Title_->first) {
    notices.push_back(Utf8TitleNotice(utf8Title_->first, utf8Title_->second, language_));
  }
  if (routeNotice_ && captionState_.simulatorAnswers && aircraftMatches_) {
    notices.push_back(routeNotice_->renameTxt
                          ? RenameRouteFileNotice(routeNotice_->fileName, language_)
                          : MissingRouteFileNotice(routeNotice_->fileName, language_));
  }
  if (captionState_.reportRow && !missingSoundFiles_.empty()) {
    std::string names;
    for (const std::string& name : missingSoundFiles_) names += (names.empty() ? "" : ", ") + name;
    notices.push_back(MissingSoundFilesNotice(names, language_));
  }
  return notices;
}

void frmMerrowFT::ShowCaption() {
  CaptionState shown = captionState_;
  shown.notices = NoticeTexts();
  std::string caption = CaptionText(shown, language_);
  if (caption != shownCaption_) {
    eventLoop_.SetCaption(caption);
    shownCaption_ = std::move(caption);
  }
  platform::WindowTexts texts;
  texts.state = StateSentence(shown, language_);
  texts.titleLabel = TitleLabel(language_);
  // An empty title from a simulator that answers is still shown as a title; the other text is for
  // the time before one was read. After a lost link the last title stays.
  texts.title = shown.simulatorAnswers || !shown.title.empty() ? ShownText(shown.title)
                                                               : NoTitleYetText(language_);
  texts.noticesLabel = NoticesLabel(language_);
  texts.notices =
      shown.notices.empty() ? std::vector<std::string>{NoNoticesText(language_)} : shown.notices;
  // shownTexts_ is empty at first and so differs from any texts, which makes the first call show
  // them.
  if (shownTexts_ == texts) return;
  eventLoop_.ShowTexts(texts);
  shownTexts_ = std::move(texts);
}

void frmMerrowFT::YieldToWindow() {
  eventLoop_.Yield();
  // A window procedure of a loaded library may have run inside the yield and left the
  // floating-point unit at another precision.
  platform::SetX87Precision(platform::X87Precision::Double53);
  if (ended_) throw ProgramEnded{};
}

void frmMerrowFT::WriteLog(std::string_view text) {
  if (!settings_.DEBUG) return;
  try {
    files_.AppendLine(logPath_, text);
  } catch (const std::exception&) {
    // The line is lost; the time-out test below still runs.
  }
  // Stands outside the try, so the program ends even if the line could not be written. With DEBUG
  // off the function has already returned, and the time-out text ends nothing.
  if (text == kTimeOutText) EndProgramAtOnce();
}

void frmMerrowFT::RunUnderErrorRule(void (frmMerrowFT::*routine)()) {
  if (ended_) return;
  // Every event routine computes with 8-byte doubles, whatever precision the window system or
  // a loaded library left the x87 unit in.
  const platform::DoublePrecisionScope precision;
  // ProgramEnded needs its own handler, or catch (...) would take it for an unknown error and
  // apply the rule to a program already ended.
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
  // Forced on so that the reason is logged even when the settings leave DEBUG off or could not be
  // read.
  settings_.DEBUG = true;
  try {
    WriteLog(description);
  } catch (const ProgramEnded&) {
    // Happens when the description is itself the time-out text: WriteLog has then already called
    // the exit routine, which would otherwise be called twice.
    return;
  }
  ended_ = true;
  exitProgram_();
}

void frmMerrowFT::EndProgramAtOnce() {
  // Set before the exit routine runs, so that events are shut out even if it returns.
  ended_ = true;
  exitProgram_();
  throw ProgramEnded{};
}

}  // namespace merrow::companion
