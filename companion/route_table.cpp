#include "companion/frm_merrow_ft.h"

namespace merrow::companion {

void frmMerrowFT::LoadRouteTable() {}

}  // namespace merrow::companion
