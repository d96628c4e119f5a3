#include "companion/frm_merrow_ft.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/cp1252.h"

namespace merrow::companion {
namespace {

std::string TitleIn(const std::array<char, frmMerrowFT::kTitleBufferBytes>& buffer) {
  std::size_t length = 0;
  while (length < frmMerrowFT::kTitleMostChars && buffer[length] != '\0') ++length;
  return std::string(buffer.data(), length);
}

}  // namespace

frmMerrowFT::frmMerrowFT(link::modFSUIPC& link, platform::Files& files,
                         platform::EventLoop& eventLoop, platform::SoundPlayer& mmc,
                         SecondsSinceMidnightClock secondsSinceMidnight, UniformRandom& random,
                         ExitRoutine exitProgram)
    : frmMerrowFT(files.ProgramFolder(), link, files, eventLoop, mmc,
                  std::move(secondsSinceMidnight), random, std::move(exitProgram)) {}

frmMerrowFT::frmMerrowFT(std::string programFolder, link::modFSUIPC& link, platform::Files& files,
                         platform::EventLoop& eventLoop, platform::SoundPlayer& mmc,
                         SecondsSinceMidnightClock secondsSinceMidnight, UniformRandom& random,
                         ExitRoutine exitProgram)
    : settings(files, programFolder + "\\" + modINI::kFileName),
      link_(link),
      files_(files),
      eventLoop_(eventLoop),
      MMC(mmc),
      secondsSinceMidnight_(std::move(secondsSinceMidnight)),
      random_(random),
      exitProgram_(std::move(exitProgram)),
      programFolder_(std::move(programFolder)),
      logPath_(programFolder_ + "\\" + kLogFileName) {
  MMC.SetStatusUpdateHandler([this] { MMC_StatusUpdate(); });
}

frmMerrowFT::~frmMerrowFT() {
  MMC.SetStatusUpdateHandler(nullptr);
}

void frmMerrowFT::Show() {
  Form_Load();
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
  settings.ReadSettings();
  if (!settings.AircraftTitles) {
    throw std::runtime_error("The settings file \"" + settings.settingsPath() +
                             "\" has no \"[aircraft title/...]\" header line");
  }
  if (settings.MORSESOUND) {
    MMC.Open();
    MMC.SetStatusUpdateEnabled(true);
    MMC.SetStatusUpdateIntervalMs(kStatusUpdateIntervalMs);
  }
  AircraftMatches = false;
}

void frmMerrowFT::UnloadForm() {
  if (settings.MORSESOUND) MMC.Close();
}

void frmMerrowFT::MonitoringTick() {
  link::LinkResult code = link::LinkResult::kOk;
  if (!link_.LinkOpen(code)) {
    WriteLog(link::modFSUIPC::LinkErrorText(code));
    return;
  }
  std::array<char, kTitleBufferBytes> buffer{};
  if (!link_.LinkRead(kTitleOffset, kTitleReadBytes, buffer.data(), code)) {
    WriteLog(link::modFSUIPC::LinkErrorText(code));
  } else {
    const std::string title = TitleIn(buffer);
    WriteLog(title);
    AircraftMatches = false;
    for (const std::string& entry : settings.AircraftTitles.value()) {
      if (platform::EqualsIgnoringCaseCp1252(entry, title)) AircraftMatches = true;
    }
  }
  if (AircraftMatches) {
    ClearStep = 0;
    LoadRouteTable();
    if (RouteLoaded) CheckReportTime();
    RunEffects();
    return;
  }
  if (ClearStep <= kLastClearStep) ClearHistoriesStep();
}

void frmMerrowFT::ClearHistoriesStep() {
  const std::int32_t firstSlot = kSlotsClearedPerStep * ClearStep;
  for (ThrottleHistory* history : {&ThrottleHistory1, &ThrottleHistory2}) {
    for (std::int32_t slot = firstSlot; slot < firstSlot + kSlotsClearedPerStep; ++slot) {
      if (static_cast<std::size_t>(slot) < kHistorySlots) {
        (*history)[static_cast<std::size_t>(slot)] = 0;
      }
    }
  }
  ++ClearStep;
}

void frmMerrowFT::WriteLog(std::string_view text) {
  if (!settings.DEBUG) return;
  try {
    files_.AppendLine(logPath_, text);
  } catch (const std::exception&) {
    // The line is lost; the time-out test below still runs.
  }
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
  settings.DEBUG = true;
  try {
    WriteLog(description);
  } catch (const ProgramEnded&) {
    return;
  }
  ended_ = true;
  exitProgram_();
}

void frmMerrowFT::EndProgramAtOnce() {
  ended_ = true;
  exitProgram_();
  throw ProgramEnded{};
}

}  // namespace merrow::companion
