// The form's route table loader: the flight's path read from the simulator, its companion
// file read into the route table.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "companion/frm_merrow_ft.h"
#include "companion/lines_past_mark.h"
#include "platform/files.h"

namespace merrow::companion {
namespace {

constexpr std::uint32_t kFlightFolderOffset = 0x3E00;
constexpr std::uint32_t kFlightFolderReadBytes = 598;
constexpr std::size_t kFlightFolderMostChars = 257;
constexpr std::uint32_t kFlightFileOffset = 0x3F04;
constexpr std::uint32_t kFlightFileReadBytes = 594;
constexpr std::size_t kFlightFileMostChars = 253;
constexpr std::size_t kPathBufferBytes = 599;

using PathBuffer = std::array<char, kPathBufferBytes>;

std::string TextIn(const PathBuffer& buffer, std::size_t mostChars) {
  std::size_t length = 0;
  while (length < mostChars && buffer[length] != '\0') ++length;
  return std::string(buffer.data(), length);
}

}  // namespace

// Runs again and again for the same flight. NoteFlight decides whether there is a file to look
// for; without a path from it, table and notice stay untouched.
void frmMerrowFT::LoadRouteTable() {
  if (!settings_.MORSETEXT && !settings_.MORSESOUND) return;
  PathBuffer buffer{};
  if (!loggedLink_.Read(kFlightFolderOffset, kFlightFolderReadBytes, buffer.data())) return;
  std::string flightPath = TextIn(buffer, kFlightFolderMostChars);
  if (!loggedLink_.Read(kFlightFileOffset, kFlightFileReadBytes, buffer.data())) return;
  flightPath += TextIn(buffer, kFlightFileMostChars);
  WriteLog(flightPath);
  // Must come before NoteFlight, which replaces the current flight path; afterwards the two paths
  // would be equal. For an unchanged flight the notice stays, as nothing below would set it again.
  if (flightPath != routeTable_.CurrentFlightPath()) routeNotice_.reset();
  const std::optional<std::string> routePath = routeTable_.NoteFlight(flightPath);
  if (!routePath) return;
  if (files_.Exists(*routePath)) {
    ReadRouteFile(*routePath);
  } else {
    routeTable_.Unload();
    NoteMissingRouteFile(*routePath);
  }
}

void frmMerrowFT::NoteMissingRouteFile(const std::string& routePath) {
  const std::size_t folderEnd = routePath.find_last_of('\\');
  const std::string name =
      folderEnd == std::string::npos ? routePath : routePath.substr(folderEnd + 1);
  // Windows hides known extensions: a file a text editor saved as "Trip.csv" may be named
  // "Trip.csv.txt" while Explorer shows "Trip.csv".
  if (files_.Exists(routePath + ".txt")) {
    WriteLog("The companion file \"" + routePath + "\" is missing, but \"" + name +
             ".txt\" is there: rename it to \"" + name + "\"");
    routeNotice_ = RouteNotice{name, true};
    return;
  }
  WriteLog("The companion file \"" + routePath + "\" is missing: the flight has no reports");
  routeNotice_ = RouteNotice{name, false};
}

void frmMerrowFT::ReadRouteFile(const std::string& routePath) {
  platform::TextFile file = files_.OpenForReading(routePath);
  // Lines are read through this wrapper, not from the file directly, so that a leading mark does
  // not end up in the first cell of the heading. It works on the file above, which must outlive
  // it.
  LinesPastMark lines(file);
  routeTable_.BeginLoad(routePath);
  if (lines.StartsWithMark()) {
    WriteLog("The companion file \"" + routePath +
             "\" starts with a UTF-8 byte-order mark, which was skipped");
  }
  while (!lines.AtEnd()) {
    // Asked before the next line is taken, so a line that finds no room is not read. The break
    // still reaches Close and EndLoad.
    if (const std::optional<std::string> note = routeTable_.FullNote()) {
      WriteLog(*note);
      break;
    }
    if (const std::optional<std::string> note = routeTable_.StoreLine(lines.ReadLine())) {
      WriteLog(*note);
    }
  }
  file.Close();
  routeTable_.EndLoad();
}

}  // namespace merrow::companion
