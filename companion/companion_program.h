#pragma once
// The companion program's start: the system's link, files, window, sound player, clock and
// random numbers wired to the form, which then runs until its window closes.

#include <functional>

#include "companion/frm_merrow_ft.h"

namespace merrow::companion {

// beforeShow, when given, may prepare the form before it is shown. An exception that escapes
// is written to the standard error after programName; the result is then EXIT_FAILURE.
int RunCompanionProgram(const char* programName,
                        const std::function<void(frmMerrowFT&)>& beforeShow = {});

}  // namespace merrow::companion
