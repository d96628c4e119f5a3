#pragma once
// The program's random number generator: seeded once from the time of day, drawn uniformly
// from [0, 1).

#include <cstdint>
#include <random>

namespace merrow::companion {

class UniformRandom {
 public:
  virtual ~UniformRandom() = default;
  virtual void Seed(std::uint32_t seed) = 0;
  // A number from [0, 1).
  virtual double Next() = 0;
};

class MersenneTwisterRandom final : public UniformRandom {
 public:
  void Seed(std::uint32_t seed) override { engine_.seed(seed); }
  // The top 53 bits of a draw, scaled: never 1.0, which generate_canonical may round up to.
  double Next() override { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

 private:
  std::mt19937_64 engine_;
};

}  // namespace merrow::companion
