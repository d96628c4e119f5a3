#pragma once
// Plain stand-ins for the fuel gauge's services, for the logic's tests: variables held in a
// table, with every host call recorded, and the sounds requested.

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "gauges/fuel/fuel_variables.h"
#include "gauges/fuel/lamps.h"

namespace merrow::tankwise {

class FakeVariables final : public FuelVariables {
 public:
  void Set(FuelVariable variable, double value) { values_[variable] = value; }

  void Initialize(FuelVariable variable) override {
    calls.push_back("init " + Hex(variable));
    stored_[variable] = Value(variable);
  }
  double LookUp(FuelVariable variable) override {
    calls.push_back("lookup " + Hex(variable));
    return stored_[variable] = Value(variable);
  }
  double Stored(FuelVariable variable) const override {
    const auto found = stored_.find(variable);
    return found == stored_.end() ? 0.0 : found->second;
  }

  std::vector<std::string> calls;

 private:
  static std::string Hex(FuelVariable variable) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02x", static_cast<unsigned>(TokenOf(variable)));
    return text;
  }
  double Value(FuelVariable variable) const {
    const auto found = values_.find(variable);
    return found == values_.end() ? 0.0 : found->second;
  }

  std::map<FuelVariable, double> values_;
  std::map<FuelVariable, double> stored_;
};

class FakeSound final : public GaugeSound {
 public:
  void Play(std::uint32_t resourceId) override { played.push_back(resourceId); }
  std::vector<std::uint32_t> played;
};

// Seven lamp values, wired as the module wires its elements' values.
struct FakeLamps {
  double lowFuel = kLampLit;
  double transfer = kLampLit;
  double page[kPageLampCount] = {kLampLit, kLampLit, kLampLit, kLampLit, kLampLit};

  GaugeLamps Wired() {
    return {&lowFuel, &transfer, {&page[0], &page[1], &page[2], &page[3], &page[4]}};
  }
  // The index of the one page lamp lit, or -1 when none or more than one is.
  int LitPageLamp() const {
    int lit = -1;
    for (int i = 0; i < static_cast<int>(kPageLampCount); ++i) {
      if (page[i] != kLampLit) continue;
      if (lit != -1) return -1;
      lit = i;
    }
    return lit;
  }
};

}  // namespace merrow::tankwise
