#pragma once

#include <stdexcept>

namespace merrow::sim::panel {

// A request the panel host turns down: a module that cannot be loaded or breaks the
// contract, an unknown module name. what() says why.
class PanelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace merrow::sim::panel
