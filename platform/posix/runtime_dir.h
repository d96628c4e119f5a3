#pragma once
// The folder that holds the stand-in's sockets: $MERROW_SIM_DIR, else
// $XDG_RUNTIME_DIR/merrow-sim, else /tmp/merrow-sim-<uid>.

#include <string>

namespace merrow::platform::posix {

// The folder's path; it may not exist yet.
std::string RuntimeDirPath();

// Creates the folder and any missing parents with mode 0700. An existing folder must be a
// directory of the current user that nobody else may use (no group or other permissions).
// False with error set when that fails.
bool EnsureRuntimeDir(const std::string& path, std::string& error);

// How a client finds the folder before it connects into it.
enum class RuntimeDirCheck {
  kTrusted,  // ours and closed to others
  kMissing,  // there is no such folder (so no server either)
  kRefused,  // another user's, open to others, or no folder: error says which
};
RuntimeDirCheck CheckRuntimeDir(const std::string& path, std::string& error);

}  // namespace merrow::platform::posix
