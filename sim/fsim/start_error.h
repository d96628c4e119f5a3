#pragma once

#include <stdexcept>

namespace merrow::sim {

// What keeps fsim from starting; main tells it after "fsim: " and ends with 2.
class StartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace merrow::sim
