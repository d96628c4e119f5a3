/*
 * Keeps the rows of a flight's companion file and hands them out by time. NoteFlight derives the
 * file's path; the caller then reads the file and passes its lines between BeginLoad and EndLoad.
 * Until EndLoad sets the row range, TakeDueRow still works with the previous one. Rows are handed
 * out in order, and a row passed over is not returned to unless a new load starts over.
 */
#include "companion/route_table.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/cp1252.h"

namespace merrow::companion {
namespace {

constexpr const char* kFlightExtension = ".FLT";
constexpr const char* kRouteExtension = ".CSV";
constexpr std::size_t kExtensionChars = 4;

// The fields of a line between its ";"; an empty line has none.
std::vector<std::string> FieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  if (line.empty()) return fields;
  std::size_t start = 0;
  // An empty field between or after semicolons counts, so "3;12:30;;;;" has six fields.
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

std::optional<std::string> RouteTable::NoteFlight(const std::string& flightPath) {
  if (flightPath == currentFlightPath_) return std::nullopt;
  // The path is noted before its ending is checked, so a file of another type also counts as the
  // last flight.
  currentFlightPath_ = flightPath;
  // This check keeps the unsigned subtraction below from wrapping on a short path.
  if (flightPath.size() < kExtensionChars) return std::nullopt;
  const std::size_t stemChars = flightPath.size() - kExtensionChars;
  if (platform::ToUpperCp1252(flightPath.substr(stemChars)) != kFlightExtension) {
    return std::nullopt;
  }
  return flightPath.substr(0, stemChars) + kRouteExtension;
}

void RouteTable::BeginLoad(std::string routePath) {
  loadingPath_ = std::move(routePath);
  loadingRow_ = -1;
}

std::optional<std::string> RouteTable::FullNote() const {
  // loadingRow_ + 1 is the number of lines stored so far; loadingRow_ + 2 is the next line's
  // number, counted from 1.
  if (static_cast<std::size_t>(loadingRow_ + 1) != kRows) return std::nullopt;
  return LinePlace(loadingPath_, loadingRow_ + 2) + "more than " + std::to_string(kRows) +
         " lines; this line and those after it are not loaded";
}

std::optional<std::string> RouteTable::StoreLine(const std::string& line) {
  const std::int32_t lineNumber = loadingRow_ + 2;
  ++loadingRow_;
  const std::vector<std::string> fields = FieldsOf(line);
  // A row past the end makes at() throw, which is why FullNote is asked before each line.
  Row& cells = rows_.at(static_cast<std::size_t>(loadingRow_));
  for (std::size_t column = 0; column < kColumns; ++column) {
    // Missing fields are overwritten too, so no text of an earlier load remains in this row.
    cells[column] = column < fields.size() ? fields[column] : std::string();
  }
  if (fields.size() >= kColumns) return std::nullopt;
  return LinePlace(loadingPath_, lineNumber) + std::to_string(fields.size()) + " of " +
         std::to_string(kColumns) + " fields; the missing ones are left empty";
}

void RouteTable::EndLoad() {
  // After a load without lines this is -1, and after a lone heading 0; both lie below nextRow_, so
  // no row is due.
  lastRow_ = loadingRow_;
  nextRow_ = 1;
  routeLoaded_ = true;
}

void RouteTable::Unload() {
  if (!routeLoaded_) return;
  routeLoaded_ = false;
  for (Row& row : rows_) row.fill(std::string());
  nextRow_ = 0;
  lastRow_ = 0;
}

std::optional<RouteTable::Row> RouteTable::TakeDueRow(std::string_view timeText) {
  for (std::int32_t row = nextRow_; row <= lastRow_; ++row) {
    const Row& cells = rows_.at(static_cast<std::size_t>(row));
    if (cells[kTimeColumn] != timeText) continue;
    // NextRow moves only on a match. Rows skipped on the way to it are given up, while a search
    // without a match changes nothing.
    nextRow_ = row + 1;
    return cells;
  }
  return std::nullopt;
}

}  // namespace merrow::companion
