// cosine_bits: reads doubles as 16 hexadecimal digits of their bits, one a line, and writes the
// bits of their Cosine() the same way, for a comparison with a high-precision reference.

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "maths/cosine.h"
#include "platform/fpu_precision.h"

int main() {
  const merrow::platform::DoublePrecisionScope precision;
  static char output[1 << 16];
  std::setvbuf(stdout, output, _IOFBF, sizeof output);
  char line[64];
  unsigned long lineNumber = 0;
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    ++lineNumber;
    std::uint64_t bits = 0;
    int used = 0;
    if (std::sscanf(line, "%16" SCNx64 "%n", &bits, &used) != 1 || used != 16) {
      std::fprintf(stderr, "cosine_bits: line %lu is not 16 hexadecimal digits\n", lineNumber);
      return 2;
    }
    double argument = 0;
    std::memcpy(&argument, &bits, sizeof argument);
    const double result = merrow::maths::Cosine(argument);
    std::uint64_t resultBits = 0;
    std::memcpy(&resultBits, &result, sizeof resultBits);
    std::printf("%016" PRIx64 "\n", resultBits);
  }
  return 0;
}
