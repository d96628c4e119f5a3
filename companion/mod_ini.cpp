#include "companion/mod_ini.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "companion/lines_past_mark.h"
#include "companion/pilot_texts.h"
#include "companion/shown_text.h"
#include "platform/cp1252.h"
#include "platform/cp1252_utf8.h"

namespace merrow::companion {
namespace {

std::string Trim(const std::string& line, const char* blanks) {
  const std::size_t first = line.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  const std::size_t last = line.find_last_not_of(blanks);
  return line.substr(first, last - first + 1);
}

std::string TrimSpaces(const std::string& line) {
  return Trim(line, " ");
}

// "" gives no titles; otherwise every "/" splits, and empty pieces are kept.
std::vector<std::string> SplitTitles(std::string_view text) {
  std::vector<std::string> titles;
  if (text.empty()) return titles;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = text.find('/', start);
    // On the last piece slash is npos and the length is larger than what is left, but substr cuts
    // it at the end of the text. "A//B" gives "A", "" and "B".
    titles.emplace_back(text.substr(start, slash - start));
    if (slash == std::string_view::npos) return titles;
    start = slash + 1;
  }
}

constexpr std::array<std::string_view, 7> kKeys = {
    "ENGINEBURNOUT", "ENGINEEFFECT", "GLUEEFFECT", "MORSETEXT", "MORSESOUND", "DEBUG", "RECONNECT"};

// Compares exact text, so the caller has to upper-case the key first.
bool IsKey(std::string_view upperKey) {
  return std::find(kKeys.begin(), kKeys.end(), upperKey) != kKeys.end();
}

// An editor's UTF-16 starts with its byte-order mark; without one, a line of Latin letters
// alternates its bytes with zero bytes.
bool LooksLikeUtf16(const std::string& firstLine) {
  if (firstLine.starts_with("\xFF\xFE") || firstLine.starts_with("\xFE\xFF")) return true;
  if (firstLine.size() < 4) return false;
  for (const std::size_t zeroAt : {std::size_t{1}, std::size_t{0}}) {
    bool alternates = true;
    for (std::size_t i = 0; alternates && i < firstLine.size(); ++i) {
      alternates = (firstLine[i] == '\0') == (i % 2 == zeroAt);
    }
    if (alternates) return true;
  }
  return false;
}

// The first byte of the line that no text holds: the control bytes other than the tab, the
// line ends and the end-of-file mark 0x1A some old editors leave.
std::optional<unsigned char> NonTextByte(const std::string& line) {
  for (const char character : line) {
    const auto byte = static_cast<unsigned char>(character);
    if (byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n' && byte != 0x1A) return byte;
  }
  return std::nullopt;
}

}  // namespace

SettingsError::SettingsError(SettingsProblem problem)
    : std::runtime_error(SettingsProblemText(problem, platform::UiLanguage::kEnglish)),
      problem_(std::move(problem)) {}

modINI::modINI(platform::Files& files, std::string settingsPath)
    : files_(files), settingsPath_(std::move(settingsPath)) {}

void modINI::ReadSettings() {
  try {
    platform::TextFile file = files_.OpenForReading(settingsPath_);
    ReadFile(file);
  } catch (const platform::FileError& error) {
    if (error.problem() == platform::FileProblem::kLineTooLong) {
      ++linesRead_;
      Refuse(SettingsProblem::Kind::kLineTooLong);
    }
    SettingsProblem problem;
    problem.kind = SettingsProblem::Kind::kCannotRead;
    problem.path = settingsPath_;
    problem.fileProblem = error.problem();
    problem.systemCode = error.systemCode();
    problem.systemReason = error.reason();
    throw SettingsError(std::move(problem));
  }
}

std::vector<SettingsNotice> modINI::Notices() const {
  std::vector<SettingsNotice> notices;
  // First, and past the cap: it explains the other notices' odd characters.
  if (anyUtf8Sequence_ && !anyNonUtf8Byte_) {
    notices.push_back({SettingsNotice::Kind::kSavedAsUtf8, "", ""});
  }
  notices.insert(notices.end(), notices_.begin(), notices_.end());
  return notices;
}

// One line at a time: nothing of the file is held but the line being read and the settings.
void modINI::ReadFile(platform::TextFile& file) {
  LinesPastMark lines(file);
  skippedByteOrderMark_ = lines.StartsWithMark();
  while (!lines.AtEnd()) {
    const std::string line = lines.ReadLine();
    if (file.BytesRead() > kMostFileBytes) Refuse(SettingsProblem::Kind::kTooLarge);
    if (linesRead_ == 0 && LooksLikeUtf16(line)) Refuse(SettingsProblem::Kind::kSavedAsUnicode);
    CheckText(line);
    ReadLine(line);
  }
  file.Close();
}

void modINI::CheckText(const std::string& line) {
  if (const std::optional<unsigned char> byte = NonTextByte(line)) {
    ++linesRead_;
    Refuse(SettingsProblem::Kind::kNotText, *byte);
  }
  const platform::Utf8Shape shape = platform::ShapeAsUtf8(line);
  anyUtf8Sequence_ = anyUtf8Sequence_ || shape.multiByte;
  anyNonUtf8Byte_ = anyNonUtf8Byte_ || shape.malformed;
}

void modINI::Refuse(SettingsProblem::Kind kind, unsigned char byte) const {
  SettingsProblem problem;
  problem.kind = kind;
  problem.path = settingsPath_;
  problem.line = linesRead_;
  problem.byte = byte;
  throw SettingsError(std::move(problem));
}

SettingsProblem modINI::NoHeaderProblem() const {
  SettingsProblem problem;
  problem.kind = SettingsProblem::Kind::kNoHeader;
  problem.path = settingsPath_;
  if (linesRead_ == 0) {
    problem.finding = SettingsProblem::Finding::kEmpty;
  } else if (headerLookalike_) {
    problem.finding = headerLookalike_->front() == '['
                          ? SettingsProblem::Finding::kLookalikeWithoutEnd
                          : SettingsProblem::Finding::kLookalikeWithoutBegin;
    problem.line = headerLookalikeLine_;
    problem.lineText = ShownText(*headerLookalike_);
  } else if (!anyNonBlankLine_) {
    problem.finding = SettingsProblem::Finding::kBlankLinesOnly;
  }
  return problem;
}

std::optional<std::string> modINI::TitleMatchingOnlyAsUtf8(const std::string& title) const {
  if (!AircraftTitles || !anyUtf8Sequence_ || anyNonUtf8Byte_) return std::nullopt;
  for (const std::string& entry : *AircraftTitles) {
    if (!platform::ShapeAsUtf8(entry).multiByte) continue;
    if (platform::EqualsIgnoringCaseCp1252(platform::Utf8ToCp1252(entry), title)) return entry;
  }
  return std::nullopt;
}

void modINI::ReadLine(const std::string& rawLine) {
  ++linesRead_;
  const std::string line = TrimSpaces(rawLine);
  // The size test keeps front and back off an empty line and size() - 2 from wrapping.
  if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
    AircraftTitles = SplitTitles(std::string_view(line).substr(1, line.size() - 2));
    return;
  }
  // Has to come after the header's return, or a good header would be noted as a lookalike.
  NoteForMissingHeader(line);
  const std::string upper = platform::ToUpperCp1252(line);
  const std::size_t equals = upper.find('=');
  if (equals == std::string::npos) return;
  const std::string_view key = std::string_view(upper).substr(0, equals);
  const bool on = std::string_view(upper).substr(equals + 1) == "1";
  // The position found in upper is used to cut line, so upper-casing must keep every byte in its
  // place.
  CheckKeyLine(line, equals, IsKey(key));
  if (key == "ENGINEBURNOUT") {
    ENGINEBURNOUT = on;
  } else if (key == "ENGINEEFFECT") {
    ENGINEEFFECT = on;
  } else if (key == "GLUEEFFECT") {
    GLUEEFFECT = on;
  } else if (key == "MORSETEXT") {
    MORSETEXT = on;
  } else if (key == "MORSESOUND") {
    MORSESOUND = on;
  } else if (key == "DEBUG") {
    DEBUG = on;
  } else if (key == "RECONNECT") {
    RECONNECT = on;
  }
}

void modINI::CheckKeyLine(const std::string& line, std::size_t equals, bool known) {
  if (line.front() == ';') return;
  const std::string key = line.substr(0, equals);
  const std::string value = line.substr(equals + 1);
  const std::string bareKey = Trim(key, " \t");
  const std::string bareValue = Trim(value, " \t");
  const bool bareValueFits = bareValue == "0" || bareValue == "1";
  if (known) {
    if (value == "0" || value == "1") return;
    if (bareValueFits) {
      Notice({SettingsNotice::Kind::kSpacesAroundEquals, ShownText(line), ""});
    } else {
      Notice({SettingsNotice::Kind::kNotZeroOrOne, platform::ToUpperCp1252(key), ShownText(value)});
    }
    return;
  }
  if (IsKey(platform::ToUpperCp1252(bareKey))) {
    Notice({SettingsNotice::Kind::kSpacesAroundEquals, ShownText(line), ""});
    return;
  }
  if (bareKey.empty()) {
    Notice({SettingsNotice::Kind::kNoKeyBeforeEquals, ShownText(line), ""});
    return;
  }
  Notice({SettingsNotice::Kind::kUnknownKey, ShownText(key), ""});
}

void modINI::Notice(SettingsNotice notice) {
  if (std::find(notices_.begin(), notices_.end(), notice) != notices_.end()) return;
  if (notices_.size() == kMostNotices) {
    ++moreNotices_;
    return;
  }
  notices_.push_back(std::move(notice));
}

// Expects linesRead_ to count the current line already. The first lookalike is kept and later ones
// are passed over.
void modINI::NoteForMissingHeader(const std::string& line) {
  const std::string bare = Trim(line, " \t");
  if (bare.empty()) return;
  anyNonBlankLine_ = true;
  if (headerLookalike_ || (bare.front() != '[' && bare.back() != ']')) return;
  headerLookalike_ = line;
  headerLookalikeLine_ = linesRead_;
}

}  // namespace merrow::companion
