#include "companion/frm_merrow_ft.h"

namespace merrow::companion {

void frmMerrowFT::CheckReportTime() {}

}  // namespace merrow::companion
