#pragma once
// An in-process gauge module for tests of the panel host: element records built by the test
// (each without a gauge header given the fake's when it is served), the standard gauge
// routines calling the host through the module's own import table, and a log of which
// routines ran. Its module loader serves it by file name, its resources its
// bitmaps.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gauges/framework/panel_contract.h"
#include "platform/fake/fake_module_loader.h"
#include "platform/fake/fake_resources.h"
#include "sim/panel/panel_host.h"
#include "sim/render/test_bitmaps.h"

namespace merrow::sim::panel {

class FakeGauge {
 public:
  // One at a time: the routines find it through a static pointer.
  FakeGauge();
  ~FakeGauge();
  FakeGauge(const FakeGauge&) = delete;
  FakeGauge& operator=(const FakeGauge&) = delete;

  void* resourceModule() { return &imports; }
  void AddBitmap(std::uint16_t id, const std::vector<std::string>& rows,
                 const std::map<char, render::Pixel>& colours);
  // Serves the module as the file name + ".gau" and returns that path; with imports, a module
  // of the same records with an import table of its own (as every module has).
  std::string Serve(const std::string& name);
  std::string Serve(const std::string& name, gauge::GaugeImportTable& otherImports);
  // Serves the module and loads it into the host.
  PlacedModule LoadInto(PanelHost& host, const std::string& name = "fake",
                        std::optional<gauge::PixelPoint> place = gauge::PixelPoint{0, 0});

  gauge::GaugeImportTable imports;
  gauge::GaugeHeader header;
  gauge::GaugeLinkage linkage;
  gauge::ElementHeader* rootList[2] = {nullptr, nullptr};  // {root, NULL}
  gauge::MOUSERECT* mouseRects = nullptr;
  platform::FakeResources resources;
  platform::FakeModuleLoader modules;
  std::vector<std::string> routines;  // "init", "query", "install", ... in order
  std::function<void()> onUpdate;     // the gauge's own work before element_list_update
  gauge::PixelPoint noImageSize{};    // what install passes without a loaded root image

  void SetRoot(gauge::ElementHeader& root) {
    rootList[0] = &root;
    BindTree();
  }
  gauge::PanelServices& services() { return *imports.panels.services; }

 private:
  void BindTree();

  static FakeGauge* current_;
  static void MERROW_GAUGE_CALL ModuleInit();
  static void MERROW_GAUGE_CALL ModuleDeinit();
  static void MERROW_GAUGE_CALL Query();
  static void MERROW_GAUGE_CALL Install(gauge::ResourceModule resources);
  static void MERROW_GAUGE_CALL Initialize();
  static void MERROW_GAUGE_CALL Update();
  static void MERROW_GAUGE_CALL Generate(std::uint32_t phase);
  static void MERROW_GAUGE_CALL Draw();
  static void MERROW_GAUGE_CALL Kill();
};

}  // namespace merrow::sim::panel
