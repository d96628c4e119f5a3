#pragma once
// The folder that holds the stand-in's sockets: $MERROW_SIM_DIR, else
// $XDG_RUNTIME_DIR/merrow-sim, else /tmp/merrow-sim-<uid>.

#include <string>

namespace merrow::platform::posix {

// The folder's path; it may not exist yet.
std::string RuntimeDirPath();

// Creates the folder and any missing parents with mode 0700. An existing folder must be a
// directory owned by the current user. False with error set when that fails.
bool EnsureRuntimeDir(const std::string& path, std::string& error);

}  // namespace merrow::platform::posix
