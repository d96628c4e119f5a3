#pragma once
// The form with a configured aircraft loaded and its link open, for the tests of its route
// table loader, report scheduler, report texts and Morse transmission: the simulator's clock,
// a route table loaded through its own interface, failing exchanges and what reached the
// simulator.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "companion/frm_merrow_ft.h"
#include "companion/frm_merrow_ft_fixture.h"
#include "companion/route_table.h"

namespace merrow::companion {

class ReportTest : public ::testing::Test, public FormFixture {
 protected:
  using Lines = std::vector<std::string>;
  static constexpr const char* kTitle = "Flying boat A";
  static constexpr const char* kBadData = "IPC request contains bad data";

  // Shows the form with the settings (the aircraft header comes first), serves the configured
  // aircraft and opens the link; the exchanges and log start empty.
  void ShowMatched(const std::string& settingsLines) {
    WriteSettings(std::string("[") + kTitle + "]\r\n" + settingsLines);
    Show();
    StartServer(kTitle);
    link::LinkResult code = link::LinkResult::kOk;
    ASSERT_TRUE(link.LinkOpen(code));
    server.ClearExchanges();
  }

  // The simulator at the worked example's position (53.51 N, 8.26 E) with its wind, cloud
  // cover and visibility: 8 knots from 45 degrees, cover 20000, 1000 hundredths of a mile.
  void PokeWorkedPositionAndWind() {
    server.PokeValue<std::uint32_t>(0x0564, 5946596);
    server.PokeValue<std::uint32_t>(0x056C, 98545639);
    server.PokeValue<std::uint16_t>(0x0E8A, 1000);
    server.PokeValue<std::uint16_t>(0x0E90, 8);
    server.PokeValue<std::uint16_t>(0x0E92, 8192);
    server.PokeValue<std::uint16_t>(0x0EA6, 20000);
  }

  void SetLocalTime(std::uint8_t hour, std::uint8_t minute) {
    server.PokeValue<std::uint8_t>(0x023B, hour);
    server.PokeValue<std::uint8_t>(0x023C, minute);
  }

  // A loaded table: a heading in row 0, then the rows.
  void SetRoute(const std::vector<RouteTable::Row>& rows) {
    std::vector<RouteTable::Row> lines = {{"Nr", "Zeit", "Ort", "Text 2", "Text 1", "Text 3"}};
    lines.insert(lines.end(), rows.begin(), rows.end());
    LoadRoute(lines);
  }
  // Loads the rows as the lines of a companion file, their fields joined by ";".
  void LoadRoute(const std::vector<RouteTable::Row>& rows) {
    RouteTable& table = form->routeTable();
    table.BeginLoad("C:\\FS98\\FLIGHTS\\Route.CSV");
    for (const RouteTable::Row& row : rows) {
      std::string line = row[0];
      for (std::size_t column = 1; column < row.size(); ++column) line += ";" + row[column];
      ASSERT_FALSE(table.FullNote());
      ASSERT_FALSE(table.StoreLine(line)) << line;
    }
    table.EndLoad();
  }

  // The exchanges counted from now (0 the next one) whose reply says the data is bad.
  void FailExchanges(std::set<int> numbers) {
    server.beforeServe = [this, numbers, count = 0](link::FakeExchange&) mutable {
      server.replyValue = numbers.contains(count++) ? 0 : 1;
    };
  }

  // The offsets of the reads and writes since the exchanges were last cleared.
  std::vector<std::uint32_t> Offsets(std::uint32_t kind) const {
    std::vector<std::uint32_t> offsets;
    for (const auto& exchange : server.exchanges()) {
      for (const auto& record : exchange.records) {
        if (record.kind == kind) offsets.push_back(record.offset);
      }
    }
    return offsets;
  }
  std::vector<std::uint32_t> ReadOffsets() const { return Offsets(1); }

  // The data of every write to the offset, in order.
  std::vector<std::vector<std::uint8_t>> WritesTo(std::uint32_t offset) const {
    std::vector<std::vector<std::uint8_t>> writes;
    for (const auto& exchange : server.exchanges()) {
      for (const auto& record : exchange.records) {
        if (record.kind == 2 && record.offset == offset) writes.push_back(record.data);
      }
    }
    return writes;
  }
};

}  // namespace merrow::companion
