#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "companion/frm_merrow_ft.h"
#include "companion/logged_link.h"
#include "platform/cp1252.h"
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
constexpr const char* kFlightExtension = ".FLT";
constexpr const char* kRouteExtension = ".CSV";
constexpr std::size_t kExtensionChars = 4;

using PathBuffer = std::array<char, kPathBufferBytes>;

std::string TextIn(const PathBuffer& buffer, std::size_t mostChars) {
  std::size_t length = 0;
  while (length < mostChars && buffer[length] != '\0') ++length;
  return std::string(buffer.data(), length);
}

// The fields of a line between its ";"; an empty line has none.
std::vector<std::string> FieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  if (line.empty()) return fields;
  std::size_t start = 0;
  for (std::size_t semicolon; (semicolon = line.find(';', start)) != std::string::npos;
       start = semicolon + 1) {
    fields.push_back(line.substr(start, semicolon - start));
  }
  fields.push_back(line.substr(start));
  return fields;
}

std::string LinePlace(const std::string& routePath, std::int32_t lineNumber) {
  return "Companion file \"" + routePath + "\", line " + std::to_string(lineNumber) + ": ";
}

}  // namespace

void frmMerrowFT::LoadRouteTable() {
  if (!settings.MORSETEXT && !settings.MORSESOUND) return;
  PathBuffer buffer{};
  if (!LinkReadLogged(*this, link_, kFlightFolderOffset, kFlightFolderReadBytes, buffer.data())) {
    return;
  }
  std::string flightPath = TextIn(buffer, kFlightFolderMostChars);
  if (!LinkReadLogged(*this, link_, kFlightFileOffset, kFlightFileReadBytes, buffer.data())) {
    return;
  }
  flightPath += TextIn(buffer, kFlightFileMostChars);
  WriteLog(flightPath);
  if (flightPath == CurrentFlightPath) return;
  CurrentFlightPath = flightPath;

  if (flightPath.size() < kExtensionChars) return;
  const std::size_t stemChars = flightPath.size() - kExtensionChars;
  if (platform::ToUpperCp1252(flightPath.substr(stemChars)) != kFlightExtension) return;
  const std::string routePath = flightPath.substr(0, stemChars) + kRouteExtension;
  if (files_.Exists(routePath)) {
    ReadRouteFile(routePath);
  } else if (RouteLoaded) {
    RouteLoaded = false;
    for (RouteRow& row : RouteTable) row.fill(std::string());
    NextRow = 0;
    LastRow = 0;
  }
}

void frmMerrowFT::ReadRouteFile(const std::string& routePath) {
  platform::TextFile file = files_.OpenForReading(routePath);
  std::int32_t row = -1;
  while (!file.AtEnd()) {
    const std::int32_t lineNumber = row + 2;
    if (static_cast<std::size_t>(row + 1) == kRouteRows) {
      WriteLog(LinePlace(routePath, lineNumber) + "more than " + std::to_string(kRouteRows) +
               " lines; this line and those after it are not loaded");
      break;
    }
    ++row;
    const std::vector<std::string> fields = FieldsOf(file.ReadLine());
    RouteRow& cells = RouteTable[static_cast<std::size_t>(row)];
    for (std::size_t column = 0; column < kRouteColumns; ++column) {
      cells[column] = column < fields.size() ? fields[column] : std::string();
    }
    if (fields.size() < kRouteColumns) {
      WriteLog(LinePlace(routePath, lineNumber) + std::to_string(fields.size()) + " of " +
               std::to_string(kRouteColumns) + " fields; the missing ones are left empty");
    }
  }
  file.Close();
  LastRow = row;
  NextRow = 1;
  RouteLoaded = true;
}

}  // namespace merrow::companion
