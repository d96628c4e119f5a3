#pragma once

// The precision control of the x87 unit, which the 32-bit build computes its doubles with.
// A host process may leave it at 24 or 64 bits; every entry from a host holds it at 53 bits
// (IEEE 8-byte results) for its length. Where doubles are not computed on the x87 unit these
// do nothing and report Double53.

#include <cstdint>

namespace merrow::platform {

enum class X87Precision : std::uint16_t {
  Single24 = 0x000,
  Double53 = 0x200,
  Extended64 = 0x300,
};

constexpr std::uint16_t kX87PrecisionMask = 0x300;

#if defined(__i386__)
inline std::uint16_t X87ControlWord() {
  std::uint16_t word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

inline void SetX87ControlWord(std::uint16_t word) {
  __asm__ volatile("fldcw %0" : : "m"(word));
}
#else
inline std::uint16_t X87ControlWord() {
  return static_cast<std::uint16_t>(X87Precision::Double53);
}

inline void SetX87ControlWord(std::uint16_t) {}
#endif

inline X87Precision CurrentX87Precision() {
  const auto bits = static_cast<std::uint16_t>(X87ControlWord() & kX87PrecisionMask);
  // 0x100 is reserved; the unit treats it as 24 bits.
  return bits == 0x100 ? X87Precision::Single24 : static_cast<X87Precision>(bits);
}

inline void SetX87Precision(X87Precision precision) {
  const std::uint16_t word = X87ControlWord();
  SetX87ControlWord(static_cast<std::uint16_t>((word & ~kX87PrecisionMask) |
                                               static_cast<std::uint16_t>(precision)));
}

// Holds 53-bit precision for its lifetime and gives the host back its own control word.
class DoublePrecisionScope {
 public:
  DoublePrecisionScope() : hostWord_(X87ControlWord()) {
    SetX87Precision(X87Precision::Double53);
  }
  ~DoublePrecisionScope() { SetX87ControlWord(hostWord_); }
  DoublePrecisionScope(const DoublePrecisionScope&) = delete;
  DoublePrecisionScope& operator=(const DoublePrecisionScope&) = delete;

 private:
  std::uint16_t hostWord_;
};

}  // namespace merrow::platform
