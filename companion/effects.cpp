#include "companion/frm_merrow_ft.h"

namespace merrow::companion {

void frmMerrowFT::RunEffects() {}

}  // namespace merrow::companion
