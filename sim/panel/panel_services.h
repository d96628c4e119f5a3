#pragma once
// The panel service table the host puts in each module's ImportTable. The services take no
// context of their own, so they work on the one handler bound to them: binding a second
// while one is bound is a logic error, and without one every service does nothing. An
// exception inside a service stays in fsim's own frames: the handler is told it as a problem.
// Each service tells the module boundary (module_precision.h) that the module's code left
// for the host on entry, and that it is entered again on return.

#include <cstdint>
#include <string>

#include "gauges/framework/panel_contract.h"

namespace merrow::sim::panel {

// What the services do.
class PanelServiceHandler {
 public:
  virtual void QueryElements(gauge::ElementHeader* root) = 0;
  virtual void InstallElements(gauge::ElementHeader* root, void* resourceModule) = 0;
  virtual void InitializeElements(gauge::ElementHeader* root) = 0;
  virtual void UpdateElements(gauge::ElementHeader* root) = 0;
  // element_list_generate and element_list_plot.
  virtual void LayOutElements(gauge::ElementHeader* root) = 0;
  virtual void KillElements(gauge::ElementHeader* root) = 0;
  virtual void InstallMouse(gauge::MOUSERECT* rects, gauge::GaugeHeader* header,
                            const gauge::PixelPoint* pixelSize) = 0;
  virtual void RegisterMouse(gauge::MOUSERECT* rects, gauge::GaugeHeader* header,
                             bool registered) = 0;
  virtual void TriggerKeyEvent(std::uint32_t eventId, std::uint32_t value) = 0;
  virtual void InitializeVar(gauge::MODULE_VAR& var) = 0;
  virtual void LookUpVar(gauge::MODULE_VAR& var) = 0;
  virtual void Problem(std::string text) = 0;

 protected:
  ~PanelServiceHandler() = default;
};

class ServiceBinding {
 public:
  // Throws std::logic_error when another handler is bound.
  explicit ServiceBinding(PanelServiceHandler& handler);
  ~ServiceBinding();
  ServiceBinding(const ServiceBinding&) = delete;
  ServiceBinding& operator=(const ServiceBinding&) = delete;

  // The same table for every module.
  static gauge::PanelServices* Table();
};

}  // namespace merrow::sim::panel
