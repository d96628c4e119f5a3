/*
 * Hands a gauge's root element, mouse list and header to the host's services through ImportTable;
 * until the host has put its table there, the calls do nothing. Install loads the elements first
 * and then sets up the mouse list if there is one. The mouseRegistered flag links install to kill,
 * which unregisters only a list that was registered.
 */
#include "gauges/framework/gauge_glue.h"

namespace merrow::gauge {

GaugeImportTable ImportTable{};

void MERROW_GAUGE_CALL NoModuleWork() {}

void StandardQuery(StandardGauge& gauge) {
  element_list_query(&gauge.root->header);
}

void StandardInstall(StandardGauge& gauge, ResourceModule resources) {
  element_list_install(&gauge.root->header, resources);
  if (gauge.mouseRects == nullptr) return;
  // The host's own record when it loaded the image; else a size of 0 x 0.
  LoadedImage* image = gauge.root->image;
  gauge.mousePixelSize = image != nullptr ? image->size : PixelPoint{};
  // The fallback size is a field of the gauge and not a local, so the pointer stays valid after
  // this call returns.
  mouse_list_install(gauge.mouseRects, gauge.header,
                     image != nullptr ? &image->size : &gauge.mousePixelSize);
  mouse_list_register(gauge.mouseRects, gauge.header);
  gauge.mouseRegistered = true;
}

void StandardInitialize(StandardGauge& gauge) {
  element_list_initialize(&gauge.root->header);
}

void StandardUpdate(StandardGauge& gauge) {
  element_list_update(&gauge.root->header);
}

void StandardGenerate(StandardGauge& gauge, std::uint32_t phase) {
  element_list_generate(&gauge.root->header, phase);
}

void StandardDraw(StandardGauge& gauge) {
  element_list_plot(&gauge.root->header);
}

void StandardKill(StandardGauge& gauge) {
  if (gauge.mouseRegistered) {
    mouse_list_unregister(gauge.mouseRects, gauge.header);
    gauge.mouseRegistered = false;
  }
  element_list_kill(&gauge.root->header);
}

}  // namespace merrow::gauge
