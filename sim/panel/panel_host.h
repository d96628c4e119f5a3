#pragma once
// fsim's panel host: it loads gauge modules, fills their ImportTable with its panel service
// table, runs their routines as the simulator's host would (query, install, initialize once;
// update, generate, draw 18 times a second), keeps the run-time fields of their element
// records, draws their elements, dispatches mouse input over their rectangle lists and
// records their key events. Modules read the panel variables of fsim's state store.
//
// Host choices the modules cannot see: a gauge's size is the pixel size of its root's image;
// every element is drawn at its own position plus the gauge's place on the panel, after its
// parent and in list order; the hidden flag and a "do not draw" failure keep the element
// itself from being drawn, not its children; generate runs with phase 0; each update cycle
// advances the tick counter token by one.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gauges/framework/panel_contract.h"
#include "platform/module_loader.h"
#include "platform/resources.h"
#include "sim/panel/key_events.h"
#include "sim/panel/panel_variables.h"
#include "sim/render/bitmap.h"
#include "sim/render/canvas.h"
#include "sim/render/text_rasterizer.h"
#include "sim/state.h"

namespace merrow::sim::panel {

// A request the host turns down: a module that cannot be loaded or breaks the contract, an
// unknown module name. what() says why.
class PanelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class MouseAction {
  kClick,  // the left button pressed at the point
  kDrag,   // the pointer moved to the point with the left button held
  kHold,   // pressed and held: the press, then the repeats
};

struct MouseResult {
  bool hit = false;  // a child rectangle lies under the point
  gauge::MouseCursor cursor = gauge::MouseCursor::kNone;
  int events = 0;  // key events triggered and mouse functions called
};

// What `state` shows of one element.
struct ElementReport {
  gauge::ElementKind kind = gauge::ElementKind::kStatic;
  std::int32_t bitmap = gauge::kNoResource;
  gauge::PixelPoint position;
  bool drawn = false;
  std::string why;             // "", "hidden" or "failure"
  std::vector<double> values;  // needles and icons one, sliders and moving images x and y
  double angleDegrees = 0.0;   // needles
  std::string text;            // strings
  std::uint32_t colour = 0;    // strings: the foreground, 0x00BBGGRR
};

struct ModuleReport {
  std::string name;
  std::vector<ElementReport> elements;  // in drawing order
};

struct PlacedModule {
  std::string name;       // the file name without ".gau"
  std::string gaugeName;  // of its first gauge
  gauge::PixelPoint place;
  gauge::PixelPoint size;
};

class PanelHost {
 public:
  inline static constexpr render::Pixel kPanelColour{58, 60, 62, 255};

  // One host at a time: the services the modules call have no context of their own.
  PanelHost(SimState& state, platform::Resources& resources, render::TextRasterizer& fonts);
  // Kills every gauge and unloads every module.
  ~PanelHost();
  PanelHost(const PanelHost&) = delete;
  PanelHost& operator=(const PanelHost&) = delete;

  // Loads the module file and attaches it; without a place, it goes to the right of the
  // gauges already on the panel. Throws PanelError.
  PlacedModule Load(const std::string& ansiPath, std::optional<gauge::PixelPoint> place);
  // Attaches a module that is already in the process (the library, if any, is kept until the
  // host goes): fills the import table, runs the module init and each gauge's query,
  // install (with resourceModule) and initialize. Throws PanelError; the module is then
  // detached again.
  PlacedModule Attach(const std::string& name, std::unique_ptr<platform::LoadedModule> library,
                      gauge::GaugeLinkage& linkage, gauge::GaugeImportTable& imports,
                      void* resourceModule, std::optional<gauge::PixelPoint> place);

  // Runs the update, generate and draw routines of every gauge, cycles times.
  void Update(int cycles);
  // point in the module's own pixels. repeats counts for kHold only. Throws PanelError for an
  // unknown module.
  MouseResult Mouse(std::string_view moduleName, MouseAction action, gauge::PixelPoint point,
                    int repeats = 0);

  render::Canvas Render();
  std::vector<ModuleReport> Report() const;
  // Throws PanelError for an unknown module.
  ModuleReport Report(std::string_view moduleName) const;

  PanelVariables& variables() { return variables_; }
  KeyEvents& keyEvents() { return keyEvents_; }
  PanelFailures& failures() { return failures_; }

 private:
  struct Services;

  struct HostedGauge {
    gauge::GaugeHeader* header = nullptr;
    gauge::ElementHeader* root = nullptr;
    const gauge::MOUSERECT* mouseRects = nullptr;
    bool mouseRegistered = false;
  };

  struct HostedModule {
    std::string name;
    std::unique_ptr<platform::LoadedModule> library;
    gauge::GaugeLinkage* linkage = nullptr;
    gauge::ImportEntry* panels = nullptr;  // the import entry the host filled
    void* resourceModule = nullptr;
    gauge::PixelPoint place;
    std::vector<HostedGauge> gauges;
  };

  // The bitmaps the host loaded for one element: an icon's images in order, a moving image's
  // strip and window.
  struct ElementImages {
    std::vector<render::PaletteBitmap> images;
    std::optional<render::PaletteBitmap> window;
  };

  // The services' work.
  void InstallElements(gauge::ElementHeader* root, void* resourceModule);
  void InitializeElements(gauge::ElementHeader* root);
  void UpdateElements(gauge::ElementHeader* root);
  void LayOutElements(gauge::ElementHeader* root);
  void KillElements(gauge::ElementHeader* root);
  void InstallMouse(gauge::MOUSERECT* rects, gauge::GaugeHeader* header);
  void RegisterMouse(gauge::MOUSERECT* rects, gauge::GaugeHeader* header, bool registered);
  void LookUp(gauge::MODULE_VAR& var) const;
  void Problem(std::string text);

  // The elements of a tree in drawing order; a malformed tree is a problem (and none).
  std::vector<gauge::ElementHeader*> Elements(gauge::ElementHeader* root);
  bool LoadImage(std::int32_t resourceId, void* resourceModule, const char* role,
                 render::PaletteBitmap& into);
  const ElementImages* ImagesOf(const gauge::ElementHeader* element) const;
  ElementReport Describe(const gauge::ElementHeader& element) const;
  HostedGauge* GaugeOf(const gauge::GaugeHeader* header);
  HostedModule* Find(std::string_view moduleName) const;
  gauge::PixelPoint SizeOf(const HostedGauge& gauge) const;
  void Detach(HostedModule& module);
  int Deliver(const gauge::MOUSERECT& child, gauge::PixelPoint relative, std::uint32_t flags);
  void DrawElement(render::Canvas& canvas, gauge::PixelPoint place,
                   const gauge::ElementHeader& element);

  platform::Resources& resources_;
  render::TextRasterizer& fonts_;
  PanelVariables variables_;
  KeyEvents keyEvents_;
  PanelFailures failures_;
  std::vector<std::unique_ptr<HostedModule>> modules_;
  std::map<const gauge::ElementHeader*, ElementImages> images_;
  std::vector<std::string> problems_;
};

}  // namespace merrow::sim::panel
