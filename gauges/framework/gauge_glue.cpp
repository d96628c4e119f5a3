/*
 * Passes a gauge's root element to the host service for each phase, and pairs mouse registration
 * between install and kill through mouseRegistered.
 */
#include "gauges/framework/gauge_glue.h"

namespace merrow::gauge {

GaugeImportTable ImportTable{};

void MERROW_GAUGE_CALL NoModuleWork() {}

void StandardQuery(StandardGauge& gauge) {
  element_list_query(gauge.root);
}

void StandardInstall(StandardGauge& gauge, ResourceModule resources) {
  element_list_install(gauge.root, resources);
  if (gauge.mouseRects == nullptr) return;
  // Must follow element_list_install, because the host fills imageSize there; read earlier on a
  // first install it would still be 0 x 0.
  gauge.mousePixelSize = gauge.root->imageSize;
  mouse_list_install(gauge.mouseRects, gauge.header, &gauge.mousePixelSize);
  mouse_list_register(gauge.mouseRects, gauge.header);
  gauge.mouseRegistered = true;
}

void StandardInitialize(StandardGauge& gauge) {
  element_list_initialize(gauge.root);
}

void StandardUpdate(StandardGauge& gauge) {
  element_list_update(gauge.root);
}

void StandardGenerate(StandardGauge& gauge, std::uint32_t phase) {
  element_list_generate(gauge.root, phase);
}

void StandardDraw(StandardGauge& gauge) {
  element_list_plot(gauge.root);
}

void StandardKill(StandardGauge& gauge) {
  // Clearing the flag lets a repeated kill, or one without an install, skip the unregister.
  if (gauge.mouseRegistered) {
    mouse_list_unregister(gauge.mouseRects, gauge.header);
    gauge.mouseRegistered = false;
  }
  element_list_kill(gauge.root);
}

}  // namespace merrow::gauge
