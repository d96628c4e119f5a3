#include "companion/mod_ini.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "companion/lines_past_mark.h"
#include "companion/shown_text.h"
#include "platform/cp1252.h"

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
    titles.emplace_back(text.substr(start, slash - start));
    if (slash == std::string_view::npos) return titles;
    start = slash + 1;
  }
}

constexpr std::array<std::string_view, 7> kKeys = {
    "ENGINEBURNOUT", "ENGINEEFFECT", "GLUEEFFECT", "MORSETEXT", "MORSESOUND", "DEBUG", "RECONNECT"};

bool IsKey(std::string_view upperKey) {
  return std::find(kKeys.begin(), kKeys.end(), upperKey) != kKeys.end();
}

// No ANSI text holds a NUL byte, and an editor's UTF-16 starts with its byte-order mark.
bool SavedAsUtf16(const std::vector<std::string>& lines) {
  if (!lines.empty() &&
      (lines.front().starts_with("\xFF\xFE") || lines.front().starts_with("\xFE\xFF"))) {
    return true;
  }
  return std::any_of(lines.begin(), lines.end(),
                     [](const std::string& line) { return line.find('\0') != std::string::npos; });
}

}  // namespace

modINI::modINI(platform::Files& files, std::string settingsPath)
    : files_(files), settingsPath_(std::move(settingsPath)) {}

void modINI::ReadSettings() {
  try {
    platform::TextFile file = files_.OpenForReading(settingsPath_);
    LinesPastMark lines(file);
    skippedByteOrderMark_ = lines.StartsWithMark();
    std::vector<std::string> fileLines;
    while (!lines.AtEnd()) fileLines.push_back(lines.ReadLine());
    file.Close();
    if (SavedAsUtf16(fileLines)) {
      throw std::runtime_error("The settings file \"" + settingsPath_ +
                               "\" is saved as Unicode: save it as ANSI");
    }
    for (const std::string& line : fileLines) ReadLine(line);
  } catch (const platform::FileError& error) {
    throw std::runtime_error("Cannot read the settings file \"" + settingsPath_ +
                             "\": " + error.reason());
  }
}

std::string modINI::NoHeaderDescription() const {
  std::string description =
      "The settings file \"" + settingsPath_ + "\" has no \"[aircraft title/...]\" header line";
  if (linesRead_ == 0) return description + ": the file is empty";
  if (headerLookalike_) {
    const bool begins = headerLookalike_->front() == '[';
    return description + ": line " + std::to_string(headerLookalikeLine_) + " \"" +
           ShownText(*headerLookalike_) + "\" looks like one but does not " +
           (begins ? "end with \"]\"" : "begin with \"[\"");
  }
  if (!anyNonBlankLine_) return description + ": the file holds only blank lines";
  return description;
}

void modINI::ReadLine(const std::string& rawLine) {
  ++linesRead_;
  const std::string line = TrimSpaces(rawLine);
  if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
    AircraftTitles = SplitTitles(std::string_view(line).substr(1, line.size() - 2));
    return;
  }
  NoteForMissingHeader(line);
  const std::string upper = platform::ToUpperCp1252(line);
  const std::size_t equals = upper.find('=');
  if (equals == std::string::npos) return;
  const std::string_view key = std::string_view(upper).substr(0, equals);
  const bool on = std::string_view(upper).substr(equals + 1) == "1";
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
      Warn("settings: no space around = in " + ShownText(line));
    } else {
      Warn("settings: " + platform::ToUpperCp1252(key) + "=" + ShownText(value) + " is not 0 or 1");
    }
    return;
  }
  if (IsKey(platform::ToUpperCp1252(bareKey))) {
    Warn("settings: no space around = in " + ShownText(line));
    return;
  }
  if (bareKey.empty()) {
    Warn("settings: no key before = in " + ShownText(line));
    return;
  }
  Warn("settings: unknown key " + ShownText(key));
}

void modINI::Warn(std::string warning) {
  if (std::find(warnings_.begin(), warnings_.end(), warning) != warnings_.end()) return;
  warnings_.push_back(std::move(warning));
}

void modINI::NoteForMissingHeader(const std::string& line) {
  const std::string bare = Trim(line, " \t");
  if (bare.empty()) return;
  anyNonBlankLine_ = true;
  if (headerLookalike_ || (bare.front() != '[' && bare.back() != ']')) return;
  headerLookalike_ = line;
  headerLookalikeLine_ = linesRead_;
}

}  // namespace merrow::companion
