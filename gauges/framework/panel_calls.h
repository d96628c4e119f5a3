#pragma once
// The calling convention of every module routine, callback and mouse function and of every
// host service: __stdcall in the 32-bit Windows build (the callee pops its arguments), the
// platform's default elsewhere; and the few types every record uses.

#if defined(_WIN32) && !defined(_WIN64)
#define MERROW_GAUGE_CALL __stdcall
#else
#define MERROW_GAUGE_CALL
#endif

namespace merrow::gauge {

using FLOAT64 = double;

// The module whose resources hold the element bitmaps: the HMODULE of the loaded DLL on
// Windows, the handle dlopen returned natively (see platform/resources.h).
using ResourceModule = void*;

}  // namespace merrow::gauge
