/*
 * Turns the lines of a panel configuration file into the gauge placements of one section, or
 * throws an error naming the file and mostly the line. ReadPanelSection builds a Reader, whose
 * Read walks the lines once, tracks whether it is inside the wanted section and hands the value of
 * each gauge key to GaugeLine. That splits the value into fields and has Number check the
 * coordinates. The first fault ends the reading, so a caller gets the whole section or nothing.
 */
#include "sim/panel/panel_config.h"

#include <charconv>
#include <map>
#include <system_error>

#include "platform/cp1252.h"

namespace merrow::sim::panel {
namespace {

// Upper limit for x, y, width and height alike. Number takes the lower limit from its caller:
// -32768 for a position, 1 for a size.
constexpr int kLargestCoordinate = 32767;

// Returns a view into text, so the text must outlive the result. Text of blanks and tabs alone
// gives an empty view.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool IsComment(std::string_view line) {
  return line.starts_with(';') || line.starts_with("//");
}

// Holds views of the file name and the section, not copies, so both must outlive the reader;
// ReadPanelSection uses it within one expression.
class Reader {
 public:
  Reader(std::string_view fileName, std::string_view section)
      : fileName_(fileName), section_(section) {}

  // Both forms of Fail throw without exception, and the callers rely on it: they go on to use a
  // found position or a parsed value with no else branch.
  [[noreturn]] void Fail(int line, const std::string& text) const {
    throw PanelConfigError(std::string(fileName_) + ":" + std::to_string(line) + ": " + text);
  }
  [[noreturn]] void Fail(const std::string& text) const {
    throw PanelConfigError(std::string(fileName_) + ": " + text);
  }

  std::string SectionText() const {
    std::string text(1, '[');
    text.append(section_);
    text.push_back(']');
    return text;
  }

  int Number(int line, std::string_view key, std::string_view what, std::string_view text,
             int least) const {
    // from_chars skips no leading blanks, so " 8" has to be trimmed first. It takes no plus sign
    // either: "+8" is refused as not a whole number.
    const std::string_view digits = Trimmed(text);
    const char* const end = digits.data() + digits.size();
    int value = 0;
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    const std::string quoted = "the " + std::string(what) + " \"" + std::string(digits) + "\"";
    // An overflow passes this test on purpose: for 99999999999 from_chars still consumes all
    // digits, so the message below can speak of the range. For "8.5" it stops at the dot, short of
    // the end.
    if (digits.empty() || stop != end ||
        (error != std::errc{} && error != std::errc::result_out_of_range)) {
      Fail(line, std::string(key) + ": " + quoted + " is not a whole number");
    }
    // On overflow value is still 0, which would pass as an x or y, so the error code has to be
    // tested as well.
    if (error == std::errc::result_out_of_range || value < least || value > kLargestCoordinate) {
      Fail(line, std::string(key) + ": " + quoted + " lies outside " + std::to_string(least) +
                     " to " + std::to_string(kLargestCoordinate));
    }
    return value;
  }

  PanelConfigGauge GaugeLine(int line, std::string_view key, std::string_view value) const {
    const std::string usage = std::string(key) + ": expected module!gauge, x, y[, width[, height]]";
    // Cut before the splitting, so that a '!' or comma in the comment is not taken for part of the
    // gauge line.
    if (const std::size_t comment = value.find("//"); comment != std::string_view::npos) {
      value = value.substr(0, comment);
    }
    const std::size_t bang = value.find('!');
    if (bang == std::string_view::npos) Fail(line, usage + " (no '!')");
    PanelConfigGauge gauge;
    gauge.line = line;
    gauge.key = std::string(key);
    gauge.module = std::string(Trimmed(value.substr(0, bang)));
    std::vector<std::string_view> fields;
    std::string_view rest = value.substr(bang + 1);
    // Each comma ends a field and the rest after the last comma is pushed below, so empty fields
    // count: "G, 8, , 302" gives four, and the empty y is then refused by Number.
    for (std::size_t comma; (comma = rest.find(',')) != std::string_view::npos;) {
      fields.push_back(rest.substr(0, comma));
      rest = rest.substr(comma + 1);
    }
    fields.push_back(rest);
    if (fields.size() < 3 || fields.size() > 5) Fail(line, usage);
    gauge.gauge = std::string(Trimmed(fields[0]));
    if (gauge.module.empty()) Fail(line, usage + " (no module before '!')");
    // The module is a file of the gauges folder: a name reaching elsewhere is refused.
    if (gauge.module.find_first_of("\\/:") != std::string::npos || gauge.module == ".." ||
        gauge.module == ".") {
      Fail(line, std::string(key) + ": the module \"" + gauge.module +
                     "\" is not a file name of the gauges folder");
    }
    if (gauge.gauge.empty()) Fail(line, usage + " (no gauge after '!')");
    gauge.x = Number(line, key, "x", fields[1], -kLargestCoordinate - 1);
    gauge.y = Number(line, key, "y", fields[2], -kLargestCoordinate - 1);
    if (fields.size() > 3) gauge.width = Number(line, key, "width", fields[3], 1);
    if (fields.size() > 4) gauge.height = Number(line, key, "height", fields[4], 1);
    return gauge;
  }

  // Byte-order marks are looked for on the first line alone, and have no line number in their
  // message.
  std::vector<PanelConfigGauge> Read(const std::vector<std::string>& lines) const {
    if (!lines.empty()) {
      const std::string_view first = lines.front();
      if (first.starts_with("\xFF\xFE") || first.starts_with("\xFE\xFF")) {
        Fail("saved as Unicode: save it as ANSI");
      }
      if (first.starts_with("\xEF\xBB\xBF")) Fail("saved as UTF-8: save it as ANSI");
    }
    std::vector<PanelConfigGauge> gauges;
    // Digits are compared as text: gauge1 and gauge01 are different keys, while gauge01 and
    // GAUGE01 are the same.
    std::map<std::string, int> keyLines;  // upper-cased key: its line
    int sectionLine = 0;
    bool inSection = false;
    for (std::size_t index = 0; index < lines.size(); ++index) {
      const int number = static_cast<int>(index) + 1;
      // Catches UTF-16 text without a byte-order mark, whose plain letters each carry a zero byte.
      // It runs before comments and other sections are skipped, so a zero byte anywhere in the
      // file is an error.
      if (lines[index].find('\0') != std::string::npos)
        Fail(number, "saved as Unicode: save it as ANSI");
      const std::string_view line = Trimmed(lines[index]);
      if (line.empty() || IsComment(line)) continue;
      if (line.starts_with('[')) {
        const std::size_t close = line.find(']');
        const std::string_view after =
            close == std::string_view::npos ? std::string_view{} : Trimmed(line.substr(close + 1));
        if (close == std::string_view::npos || (!after.empty() && !IsComment(after))) {
          Fail(number, "a section header is \"[name]\" alone on its line");
        }
        // Set anew at each header, so the next header of another name ends the section.
        inSection =
            platform::EqualsIgnoringCaseCp1252(Trimmed(line.substr(1, close - 1)), section_);
        if (inSection && sectionLine != 0) {
          Fail(number, "a second section " + SectionText() + " (the first is on line " +
                           std::to_string(sectionLine) + ")");
        }
        if (inSection) sectionLine = number;
        continue;
      }
      // Comes after the header check: a malformed header is an error in any section, a line
      // without '=' only in the wanted one.
      if (!inSection) continue;
      const std::size_t equals = line.find('=');
      if (equals == std::string_view::npos) {
        Fail(number, "neither a section header nor a key=value line");
      }
      const std::string_view key = Trimmed(line.substr(0, equals));
      const std::string upperKey = platform::ToUpperCp1252(key);
      // Needs at least one digit after the five letters, and nothing but digits: "gauge" and
      // "gauge_x" are skipped like the window's other keys.
      if (!upperKey.starts_with("GAUGE") || upperKey.size() == 5 ||
          upperKey.find_first_not_of("0123456789", 5) != std::string::npos) {
        continue;
      }
      // emplace leaves an existing entry alone, so earlier holds the line of the first use.
      const auto [earlier, fresh] = keyLines.emplace(upperKey, number);
      if (!fresh) {
        Fail(number, std::string(key) + " is given again (first on line " +
                         std::to_string(earlier->second) + ")");
      }
      gauges.push_back(GaugeLine(number, key, line.substr(equals + 1)));
    }
    // Tested before the gauges, since a missing section has no header line to name in the error.
    if (sectionLine == 0) Fail("has no section " + SectionText());
    if (gauges.empty()) {
      Fail(sectionLine, "the section " + SectionText() + " holds no gaugeNN line");
    }
    return gauges;
  }

 private:
  std::string_view fileName_;
  std::string_view section_;
};

}  // namespace

std::vector<PanelConfigGauge> ReadPanelSection(const std::vector<std::string>& lines,
                                               std::string_view fileName,
                                               std::string_view section) {
  return Reader(fileName, section).Read(lines);
}

}  // namespace merrow::sim::panel
