#pragma once
// The cosine every deliverable computes with, the same bits on every build.
//
// The C library's cos differs between the builds: the Windows runtime's uses the x87 unit's
// fcos, which ignores the precision control and reduces large arguments with a 66-bit pi.
// Cosine() computes with integers only, so no control word, register width or contraction can
// change its result, and it is correctly rounded (to nearest) for every finite argument:
// the argument is reduced exactly against 2304 bits of 2/pi, and the series is evaluated with
// a rigorous error bound at 128 bits, then at more until the bound decides the rounding.
//
// The deliverables call no other mathematical function of the C library than these, which are
// exact, or correctly rounded, on both builds when a DoublePrecisionScope (53 bits, round to
// nearest) holds: floor, ceil, trunc, fabs and abs, fmod (its result is always representable;
// the x87 unit's fprem computes it exactly), ldexp (a power-of-two scaling), and sqrt
// (IEEE-rounded by the unit at 53 bits). tests/checks/layering.sh refuses calls of any other.

namespace merrow::maths {

// cos(radians) rounded to the nearest double; NaN for an infinite or NaN argument.
double Cosine(double radians);

}  // namespace merrow::maths
