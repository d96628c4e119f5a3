#pragma once
// fsim's panel host: it loads gauge modules, fills their ImportTable with its panel service
// table, runs their routines as the simulator's host would (query, install, initialize once;
// update, generate, draw 18 times a second), keeps the run-time fields of their element
// records, draws their elements, dispatches mouse input over their rectangle lists and
// records their key events. Modules read the panel variables of fsim's state store.
//
// It fills the host's fields of the modules' records as the simulator's host does: the gauge
// header's scales (1.0), window, panel and place when it loads a gauge, the install handle at
// element install; each variable's pointer and type; each element's parent; a string's text
// buffer, allocated at install for its maximum length; a static image's loaded-image record.
// Whenever control comes back from a module's code it checks that the fields of the header,
// the import table and the element tree (its variables included) still hold what it wrote,
// and refuses (unloads) a module that changed one, naming the field. A module's variables
// outside its elements are not checked: the host cannot tell a static one from one on the
// module's stack.
//
// Host choices the modules cannot see: a gauge's size is the pixel size of its root's image;
// images are made once at install, black transparent only where the element's image flag
// 0x1 is set then;
// every element is drawn at its own position plus the gauge's place on the panel, after its
// parent and in list order; the hidden flag and a "do not draw" failure keep the element
// itself from being drawn, not its children; generate runs with phase 0; each update cycle
// advances the tick counter token by one; the panel reaches past its gauges on the right and
// at the bottom by the margin they leave on the left and at the top.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gauges/framework/panel_contract.h"
#include "platform/module_loader.h"
#include "platform/resources.h"
#include "sim/model/key_events.h"
#include "sim/model/panel_variables.h"
#include "sim/model/state.h"
#include "sim/panel/element_lists.h"
#include "sim/panel/element_report.h"
#include "sim/panel/host_fields.h"
#include "sim/panel/module_contract.h"
#include "sim/panel/module_precision.h"
#include "sim/panel/mouse_dispatch.h"
#include "sim/panel/panel_error.h"
#include "sim/panel/panel_services.h"
#include "sim/panel/problem_list.h"
#include "sim/render/canvas.h"
#include "sim/render/text_cache.h"
#include "sim/render/text_rasterizer.h"

namespace merrow::sim::panel {

struct PlacedModule {
  std::string name;       // the file name without ".gau"
  std::string gaugeName;  // of its first gauge
  gauge::PixelPoint place;
  gauge::PixelPoint size;
};

class PanelHost final : private PanelServiceHandler, private ModuleBoundary {
 public:
  inline static constexpr render::Pixel kPanelColour{58, 60, 62, 255};

  // One host at a time: the services the modules call have no context of their own
  // (std::logic_error for a second).
  PanelHost(SimState& state, platform::Resources& resources, render::TextRasterizer& fonts,
            platform::ModuleLoader& loader);
  // Kills every gauge and unloads every module.
  ~PanelHost();
  PanelHost(const PanelHost&) = delete;
  PanelHost& operator=(const PanelHost&) = delete;

  // Loads the module file, fills its import table, runs the module init and each gauge's
  // query, install and initialize; without a place, it goes to the right of the gauges
  // already on the panel. With a gauge name, a module none of whose gauges has exactly that
  // name is refused before any of its code runs. Throws PanelError; a module that fails is
  // detached and unloaded.
  PlacedModule Load(const std::string& ansiPath, std::optional<gauge::PixelPoint> place,
                    const std::optional<std::string>& gaugeName = std::nullopt);

  // Runs the update, generate and draw routines of every gauge, cycles times.
  void Update(int cycles);
  // Called at the end of every update cycle, after the gauges' routines ran (null: nothing).
  // An exception it throws ends the update there.
  void SetCycleObserver(std::function<void()> observer) { cycleObserver_ = std::move(observer); }
  // point in the module's own pixels. repeats counts for kHold only. Throws PanelError for an
  // unknown module.
  MouseResult Mouse(std::string_view moduleName, MouseAction action, gauge::PixelPoint point,
                    int repeats = 0);

  // The cursor the module shows at the point, without pressing anything. Throws PanelError
  // for an unknown module.
  gauge::MouseCursor CursorAt(std::string_view moduleName, gauge::PixelPoint point) const;
  // Every loaded module with its place and size (as Load answered), in load order.
  std::vector<PlacedModule> Placed() const;

  // The panel drawn now; the canvas is the host's own, redrawn by the next Render.
  const render::Canvas& Render();
  std::vector<ModuleReport> Report() const;
  // Throws PanelError for an unknown module.
  ModuleReport Report(std::string_view moduleName) const;

  PanelVariables& variables() { return variables_; }
  KeyEvents& keyEvents() { return keyEvents_; }
  PanelFailures& failures() { return failures_; }

 private:
  struct HostedGauge {
    gauge::GaugeHeader* header = nullptr;
    gauge::ElementHeader* root = nullptr;
    const gauge::MOUSERECT* mouseRects = nullptr;
    bool mouseRegistered = false;
  };

  struct HostedModule {
    std::string name;
    std::unique_ptr<platform::LoadedModule> library;
    ModuleContract contract;
    void* resourceModule = nullptr;
    gauge::PixelPoint place;
    std::vector<HostedGauge> gauges;
    std::vector<HostField> hostFields;  // of the snapshot
    std::vector<std::byte> snapshot;
    bool hostFieldsStale = true;
    std::string fault;  // the host field it changed, or ""
  };

  PlacedModule Attach(const std::string& name, std::unique_ptr<platform::LoadedModule> library,
                      const ModuleContract& contract, std::optional<gauge::PixelPoint> place);
  void Detach(HostedModule& module);
  // Detaches every module that changed a host field and throws PanelError naming the first.
  void RefuseFaultyModules();
  void CollectHostFields(HostedModule& module);

  void EnterModule() override;
  void LeaveModule() override;
  HostedGauge* GaugeOf(const gauge::GaugeHeader* header);
  HostedModule* Find(std::string_view moduleName) const;
  gauge::PixelPoint SizeOf(const HostedGauge& gauge) const;
  // Throws PanelError with the first problem, if any.
  void ThrowFirstProblem() const;

  void QueryElements(gauge::ElementHeader* root) override;
  void InstallElements(gauge::ElementHeader* root, void* resourceModule) override;
  void InitializeElements(gauge::ElementHeader* root) override;
  void UpdateElements(gauge::ElementHeader* root) override;
  void LayOutElements(gauge::ElementHeader* root) override;
  void KillElements(gauge::ElementHeader* root) override;
  void InstallMouse(gauge::MOUSERECT* rects, gauge::GaugeHeader* header,
                    const gauge::PixelPoint* pixelSize) override;
  void RegisterMouse(gauge::MOUSERECT* rects, gauge::GaugeHeader* header, bool registered) override;
  void TriggerKeyEvent(std::uint32_t eventId, std::uint32_t value) override;
  void InitializeVar(gauge::MODULE_VAR& var) override;
  void LookUpVar(gauge::MODULE_VAR& var) override;
  void Problem(std::string text) override;

  render::CachedTextRasterizer fonts_;
  render::Canvas frame_{0, 0};
  platform::ModuleLoader& loader_;
  PanelVariables variables_;
  KeyEvents keyEvents_;
  PanelFailures failures_;
  ProblemList problems_;
  ElementLists elements_;
  std::vector<std::unique_ptr<HostedModule>> modules_;
  std::function<void()> cycleObserver_;
  HostedModule* running_ = nullptr;  // whose code the host is calling
  bool watching_ = true;
  ServiceBinding binding_;  // last: the services reach the host only while all of it exists
};

}  // namespace merrow::sim::panel
