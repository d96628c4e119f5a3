/*
 * Adds the load-panel command to a script: it reads a section of a panel configuration file and
 * loads the gauge modules it names into the panel host. LoadPanel splits the command's words, has
 * ReadPanelSection parse the file, checks all lines against the panel, each other and the gauges
 * folder, and then loads the modules in file order, writing one JSON object for each. File,
 * configuration and panel errors are turned into CommandError, most of them with the file and line
 * in front.
 */
#include "sim/panel/panel_config_command.h"

#include <map>
#include <string>
#include <vector>

#include "platform/cp1252.h"
#include "sim/panel/panel_commands.h"
#include "sim/panel/panel_config.h"

namespace merrow::sim::panel {
namespace {

// The words of the line; a word in double quotes may hold blanks.
std::vector<std::string> QuotedWords(const std::string& text) {
  // A quote opens a quoted word only at the start of a word: a"b c" gives the words a"b and c". A
  // pair of quotes with nothing between them gives an empty word.
  std::vector<std::string> words;
  std::size_t at = 0;
  while (true) {
    at = text.find_first_not_of(" \t", at);
    if (at == std::string::npos) return words;
    if (text[at] == '"') {
      const std::size_t close = text.find('"', at + 1);
      if (close == std::string::npos) throw CommandError("a quote is not closed");
      words.push_back(text.substr(at + 1, close - at - 1));
      at = close + 1;
    } else {
      // For the last word end is npos: substr then takes all that is left, and the search at the
      // top of the loop finds nothing and returns the words.
      const std::size_t end = text.find_first_of(" \t", at);
      words.push_back(text.substr(at, end - at));
      at = end;
    }
  }
}

std::vector<std::string> LinesOf(platform::Files& files, const std::string& path) {
  try {
    platform::TextFile file = files.OpenForReading(path);
    std::vector<std::string> lines;
    while (!file.AtEnd()) lines.push_back(file.ReadLine());
    return lines;
  } catch (const platform::FileError& error) {
    throw CommandError(error.what());
  }
}

// Joins with the kind of separator the folder already uses: "C:\Sim\Gauges" and "first" give
// "C:\Sim\Gauges\first.gau", "/sim/gauges" gets a '/', and a folder that ends in a separator gets
// none.
std::string ModulePath(const std::string& folder, const std::string& module) {
  const bool closed = folder.ends_with('\\') || folder.ends_with('/');
  const char separator = folder.find('\\') != std::string::npos ? '\\' : '/';
  return folder + (closed ? "" : std::string(1, separator)) + module + ".gau";
}

std::string Where(const std::string& file, const PanelConfigGauge& line) {
  return file + ":" + std::to_string(line.line) + ": " + line.key + ": ";
}

// Empty when the line gives no size or the one drawn, which LoadPanel takes as nothing to note.
std::string SizeNote(const char* what, const std::optional<int>& given, int drawn) {
  if (!given || *given == drawn) return "";
  return std::string(what) + " " + std::to_string(*given) + " given, drawn at its picture's " +
         std::to_string(drawn);
}

void LoadPanel(PanelHost& host, platform::Files& files, const Command& command, JsonWriter& json) {
  const std::vector<std::string> words = QuotedWords(command.rest);
  if (words.size() != 3) throw CommandError("takes FILE SECTION GAUGES_FOLDER");
  const std::string& file = words[0];
  const std::string& section = words[1];
  const std::string& folder = words[2];

  std::vector<PanelConfigGauge> gauges;
  try {
    gauges = ReadPanelSection(LinesOf(files, file), file, section);
  } catch (const PanelConfigError& error) {
    throw CommandError(error.what());
  }
  // Every line is checked before the first module loads, so that a mistake leaves the panel
  // as it was.
  std::map<std::string, const PanelConfigGauge*> modules;  // upper-cased module name
  // Module names are compared without regard to case, both with the panel and among the lines.
  for (const PanelConfigGauge& gauge : gauges) {
    for (const PlacedModule& placed : host.Placed()) {
      if (platform::EqualsIgnoringCaseCp1252(placed.name, gauge.module)) {
        throw CommandError(Where(file, gauge) + "the module " + placed.name +
                           " is on the panel already");
      }
    }
    // The map points into gauges, so that vector must not change while the map is in use.
    const auto [earlier, fresh] = modules.emplace(platform::ToUpperCp1252(gauge.module), &gauge);
    if (!fresh) {
      throw CommandError(Where(file, gauge) + "the module " + gauge.module + " is on line " +
                         std::to_string(earlier->second->line) +
                         " already, and fsim loads a module once");
    }
    // Tests only that the file exists. Whether it loads and holds the named gauge shows in
    // host.Load, so a later line can still fail after earlier ones are on the panel.
    if (!files.Exists(ModulePath(folder, gauge.module))) {
      throw CommandError(Where(file, gauge) + "no module file " + gauge.module + ".gau in " +
                         folder);
    }
  }

  json.String(section).Key("file").String(file).Key("gauges").BeginArray();
  for (const PanelConfigGauge& gauge : gauges) {
    PlacedModule placed;
    try {
      placed = host.Load(ModulePath(folder, gauge.module), gauge::PixelPoint{gauge.x, gauge.y},
                         gauge.gauge);
    } catch (const PanelError& error) {
      // Compares addresses, which works because the loop variable is a reference into gauges; with
      // a copy it would never be the first.
      const bool first = &gauge == &gauges.front();
      throw CommandError(Where(file, gauge) + error.what() +
                         (first ? "" : "; the gauges of the lines before it stay on the panel"));
    }
    json.BeginObject()
        .Key("key")
        .String(gauge.key)
        .Key("line")
        .Int(gauge.line)
        .Key("load")
        .String(placed.name);
    WritePlacement(placed, json);
    // Width and height are noted apart and joined by "; " only if both differ from the picture.
    std::string note = SizeNote("width", gauge.width, placed.size.x);
    const std::string heightNote = SizeNote("height", gauge.height, placed.size.y);
    if (!note.empty() && !heightNote.empty()) note += "; ";
    note += heightNote;
    if (!note.empty()) json.Key("note").String(note);
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace

// The command keeps references to host and files, so both must outlive any run of it.
void AddPanelConfigCommand(Script& script, PanelHost& host, platform::Files& files) {
  script.Add("load-panel",
             "load-panel FILE SECTION GAUGES_FOLDER: loads the gauges of a panel configuration "
             "section at their places",
             CommandLocking::kUnderLock, [&host, &files](const Command& c, JsonWriter& json) {
               LoadPanel(host, files, c, json);
             });
}

}  // namespace merrow::sim::panel
