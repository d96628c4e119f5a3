#pragma once

// The control word of the x87 unit, which the 32-bit build computes its doubles with. A host
// process may leave it at 24 or 64 bits of precision, rounding down, up or toward zero, and
// with exceptions unmasked; every entry from a host holds 53 bits, round to nearest and every
// exception masked (IEEE 8-byte results, no traps) for its length. Where doubles are not
// computed on the x87 unit these do nothing and report that word.

#include <cstdint>

namespace merrow::platform {

enum class X87Precision : std::uint16_t {
  Single24 = 0x000,
  Double53 = 0x200,
  Extended64 = 0x300,
};

enum class X87Rounding : std::uint16_t {
  Nearest = 0x000,
  Down = 0x400,
  Up = 0x800,
  Zero = 0xC00,
};

constexpr std::uint16_t kX87PrecisionMask = 0x300;
constexpr std::uint16_t kX87RoundingMask = 0xC00;
// The six exception masks (invalid, denormal, zero divide, overflow, underflow, precision),
// a set bit masks; the same low six bits of the status word are the raised exceptions.
constexpr std::uint16_t kX87ExceptionMask = 0x03F;
// The bits an entry from a host sets: precision, rounding and the exception masks.
constexpr std::uint16_t kX87ComputeMask = kX87PrecisionMask | kX87RoundingMask | kX87ExceptionMask;
constexpr std::uint16_t kX87EntryBits =
    static_cast<std::uint16_t>(X87Precision::Double53) | kX87ExceptionMask;

#if defined(__i386__)
inline std::uint16_t X87ControlWord() {
  std::uint16_t word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

inline void SetX87ControlWord(std::uint16_t word) {
  __asm__ volatile("fldcw %0" : : "m"(word) : "memory");
}

inline std::uint16_t X87StatusWord() {
  std::uint16_t word = 0;
  __asm__ volatile("fnstsw %0" : "=m"(word));
  return word;
}

inline void ClearX87Exceptions() {
  __asm__ volatile("fnclex");
}
#else
inline std::uint16_t X87ControlWord() {
  return 0x240 | kX87EntryBits;
}

inline void SetX87ControlWord(std::uint16_t) {}

inline std::uint16_t X87StatusWord() {
  return 0;
}

inline void ClearX87Exceptions() {}
#endif

inline X87Precision CurrentX87Precision() {
  const auto bits = static_cast<std::uint16_t>(X87ControlWord() & kX87PrecisionMask);
  // 0x100 is reserved; the unit treats it as 24 bits.
  return bits == 0x100 ? X87Precision::Single24 : static_cast<X87Precision>(bits);
}

inline X87Rounding CurrentX87Rounding() {
  return static_cast<X87Rounding>(X87ControlWord() & kX87RoundingMask);
}

// The control word with the bits of kX87ComputeMask replaced by computeBits.
inline std::uint16_t WithComputeBits(std::uint16_t word, std::uint16_t computeBits) {
  return static_cast<std::uint16_t>((word & ~kX87ComputeMask) | (computeBits & kX87ComputeMask));
}

inline void SetX87Precision(X87Precision precision) {
  const std::uint16_t word = X87ControlWord();
  SetX87ControlWord(static_cast<std::uint16_t>((word & ~kX87PrecisionMask) |
                                               static_cast<std::uint16_t>(precision)));
}

// Holds 53-bit precision, round to nearest and every exception masked for its lifetime. On
// leaving it gives the host its own control word back and the host's own exception flags as
// they were on entry: the flags of the work done inside are dropped, so that a host with
// exceptions unmasked does not trap on them (the x87 unit raises a pending unmasked exception
// at the host's next instruction) and a host with them masked finds its flags as it left them.
class DoublePrecisionScope {
 public:
  DoublePrecisionScope() : hostWord_(X87ControlWord()), hostStatus_(X87StatusWord()) {
    SetX87ControlWord(WithComputeBits(hostWord_, kX87EntryBits));
  }
  ~DoublePrecisionScope() { GiveBack(); }
  DoublePrecisionScope(const DoublePrecisionScope&) = delete;
  DoublePrecisionScope& operator=(const DoublePrecisionScope&) = delete;

 private:
#if defined(__i386__)
  // The unit's environment as fnstenv stores it in 32-bit protected mode.
  struct Environment {
    std::uint32_t control;
    std::uint32_t status;
    std::uint32_t tags;
    std::uint32_t instruction[2];
    std::uint32_t operand[2];
  };
  // The status word's exception flags, stack fault, summary and busy bits; the condition
  // codes and the stack top stay as the work left them.
  static constexpr std::uint32_t kFlagBits = 0x80FF;

  void GiveBack() const {
    Environment environment{};
    __asm__ volatile("fnstenv %0" : "=m"(environment));
    environment.control = (environment.control & 0xFFFF0000U) | hostWord_;
    environment.status = (environment.status & ~kFlagBits) | (hostStatus_ & kFlagBits);
    __asm__ volatile("fldenv %0" : : "m"(environment) : "memory");
  }
#else
  void GiveBack() const {}
#endif

  std::uint16_t hostWord_;
  std::uint16_t hostStatus_;
};

}  // namespace merrow::platform
