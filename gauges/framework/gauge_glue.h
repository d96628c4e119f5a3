#pragma once
// The standard gauge routines every module shares: each calls the host's services on the
// module's root element, mouse rectangles and gauge header in the order the host expects.
// A module's own routines call these, adding their work around them.

#include <cstdint>

#include "gauges/framework/gauge_module.h"

namespace merrow::gauge {

// The root is a static image: its loaded image gives the gauge's pixel size.
struct StandardGauge {
  StaticElement* root = nullptr;
  MOUSERECT* mouseRects = nullptr;  // null: the gauge has no mouse areas
  GaugeHeader* header = nullptr;
  PixelPoint mousePixelSize{};  // the size install passed to mouse_list_install
  bool mouseRegistered = false;
};

// The module init and deinit routine of a module that has nothing to do there.
void MERROW_GAUGE_CALL NoModuleWork();

// The Linkage of a module of one gauge, whose module init and deinit do nothing.
constexpr GaugeLinkage OneGaugeLinkage(GaugeHeader& header) {
  GaugeLinkage linkage;
  linkage.moduleInit = NoModuleWork;
  linkage.moduleDeinit = NoModuleWork;
  linkage.gauges[0] = &header;
  return linkage;
}

// element_list_query(root).
void StandardQuery(StandardGauge& gauge);
// element_list_install(root, resources); with mouse rectangles, then mouse_list_install with
// the pixel size in the host's record of the root's loaded image, and mouse_list_register.
void StandardInstall(StandardGauge& gauge, ResourceModule resources);
// element_list_initialize(root).
void StandardInitialize(StandardGauge& gauge);
// element_list_update(root): a module does its own work before it.
void StandardUpdate(StandardGauge& gauge);
// element_list_generate(root, phase).
void StandardGenerate(StandardGauge& gauge, std::uint32_t phase);
// element_list_plot(root).
void StandardDraw(StandardGauge& gauge);
// mouse_list_unregister when registered, then element_list_kill(root).
void StandardKill(StandardGauge& gauge);

}  // namespace merrow::gauge
