#pragma once
// The route table: the radio reports of the loaded flight, read from the flight's companion
// file (the flight file's path with ".CSV" for ".FLT"), one row per line of six fields
// separated by ";", the first line a heading. The report scheduler works through the rows
// from NextRow to LastRow.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace merrow::companion {

class RouteTable {
 public:
  static constexpr std::size_t kRows = 1001;
  static constexpr std::size_t kColumns = 6;
  static constexpr std::size_t kTimeColumn = 1;
  using Row = std::array<std::string, kColumns>;

  // Notes the flight the simulator has loaded. When it differs from the last one noted and
  // ends in ".FLT" in any case, gives the path of its companion file.
  std::optional<std::string> NoteFlight(const std::string& flightPath);

  // Loading a companion file, line by line: BeginLoad, then for each line FullNote (when it
  // gives a note, the line and those after it are not loaded) and StoreLine, then EndLoad.
  // The lines load over the first rows; rows after the last line stay as they were.
  void BeginLoad(std::string routePath);
  // The note to log when the table cannot take another line.
  std::optional<std::string> FullNote() const;
  // Stores the line as the next row, a field per column; the note to log when it has fewer
  // than six fields (the missing ones are left empty). Fields after the sixth are dropped.
  std::optional<std::string> StoreLine(const std::string& line);
  // The table is loaded: LastRow is the last line's row, NextRow the first after the heading.
  void EndLoad();

  // A flight without a companion file: a loaded table is emptied and unloaded.
  void Unload();

  // The first row from NextRow to LastRow whose time column equals the text; NextRow moves
  // past it. Nothing when no such row is left.
  std::optional<Row> TakeDueRow(std::string_view timeText);

  bool RouteLoaded() const { return routeLoaded_; }
  std::int32_t NextRow() const { return nextRow_; }
  std::int32_t LastRow() const { return lastRow_; }
  const std::string& CurrentFlightPath() const { return currentFlightPath_; }
  const std::array<Row, kRows>& rows() const { return rows_; }

 private:
  std::array<Row, kRows> rows_{};
  bool routeLoaded_ = false;
  std::int32_t nextRow_ = 0;
  std::int32_t lastRow_ = 0;
  std::string currentFlightPath_;
  std::string loadingPath_;
  std::int32_t loadingRow_ = -1;
};

}  // namespace merrow::companion
