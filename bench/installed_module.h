#pragma once
// One gauge module installed over a recording service table, as a host installs it: the
// module's init, then each gauge's query, install and initialise. What the recording table
// does on the module's behalf is left out of the allocation count. Variables the host is asked
// for take values that move from call to call, unless one is held.

#include <cstdint>
#include <map>
#include <vector>

#include "gauges/framework/gauge_module.h"
#include "gauges/framework/recording_services.h"

namespace merrow::bench {

class InstalledModule {
 public:
  InstalledModule();
  ~InstalledModule();
  InstalledModule(const InstalledModule&) = delete;
  InstalledModule& operator=(const InstalledModule&) = delete;

  // One frame's update of every gauge of the module: its update routine, then the host's
  // share (every element's variables looked up and its callbacks called).
  void Update();

  // The mouse functions of the module's areas, in the order of its gauges.
  const std::vector<const gauge::MOUSERECT*>& MouseAreas() const { return mouseAreas_; }

  // The recording keeps growing otherwise; what it holds is not the module's.
  void ForgetCalls();

  // From now on the host answers the variable of the token with the value.
  void HoldVariable(std::uint32_t token, double value);

  // Kills every gauge, then installs each again as a host reloading the panel does.
  void KillGauges();
  void InstallGauges();

 private:
  void LookUp(gauge::MODULE_VAR* var);

  gauge::RecordingServices services_;
  gauge::PanelServices quiet_{};
  gauge::PanelServices* recorded_ = nullptr;
  std::vector<gauge::GaugeHeader*> gauges_;
  std::vector<const gauge::MOUSERECT*> mouseAreas_;
  std::map<std::uint32_t, double> heldValues_;
  std::uint32_t lookups_ = 0;
};

}  // namespace merrow::bench
