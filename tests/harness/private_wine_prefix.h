#pragma once
// A Wine prefix of a test's own, made as scripts/setup makes the shared one (sound to a null
// device, windows to Wine's null driver). Wine's server holds window classes for every process
// of a prefix, so a test with a prefix of its own need not wait for the shared prefix's tests.

#include <string>

#include "tests/harness/e2e.h"

namespace merrow::e2e {

class PrivateWinePrefix {
 public:
  // Makes the prefix for the Windows build's programs; ready() tells whether Wine could.
  explicit PrivateWinePrefix(const Target& windowsBuild);
  // Ends the prefix's Wine server before the folder goes.
  ~PrivateWinePrefix();
  PrivateWinePrefix(const PrivateWinePrefix&) = delete;
  PrivateWinePrefix& operator=(const PrivateWinePrefix&) = delete;

  bool ready() const { return ready_; }
  // HOME of the prefix, for Target::wineHome; the prefix is its folder "prefix".
  const std::string& home() const { return home_.path(); }
  // Ends every Wine process of the prefix and waits for its server to go.
  void StopWine() const;

 private:
  TempDir home_;
  bool ready_ = false;
};

}  // namespace merrow::e2e
