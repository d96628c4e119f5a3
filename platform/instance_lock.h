#pragma once
// One running instance of a program per program folder. The claim is held until the lock is
// destroyed or the process ends in any way, so a crashed instance leaves no claim behind.
// On Windows a named file mapping of the session, named after the folder without regard to
// case, holds the holder's process id; on the POSIX stand-in a locked file in the stand-in's
// runtime folder (platform/posix/runtime_dir.h) does.

#include <cstdint>
#include <memory>
#include <string>

namespace merrow::platform {

class InstanceLock {
 public:
  virtual ~InstanceLock() = default;
  // Claims the folder (an ANSI path) for this process. False when another running process
  // holds it; holderProcessId then names that process (0 when it cannot be told). Throws
  // std::runtime_error when the claim cannot be made either way.
  virtual bool Claim(const std::string& programFolder, std::uint32_t& holderProcessId) = 0;
};

// programName: part of the claim's name, so that programs do not share claims.
std::unique_ptr<InstanceLock> MakeSystemInstanceLock(const char* programName);

// The name both implementations derive from the folder: the program's name and a hash of
// the folder's upper-cased path, in hexadecimal.
std::string InstanceLockName(const char* programName, const std::string& programFolder);

}  // namespace merrow::platform
