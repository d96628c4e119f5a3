/*
 * Claims a program folder for one process at a time through a named section in the page file,
 * whose mere existence is the claim. The process that creates the name stores its id in the
 * section's one DWORD and keeps the handle and view open until destruction. A later one finds the
 * name taken, reads the holder's id and lets go again. Windows drops the section with its last
 * handle and view, so a crashed holder leaves no claim behind.
 */
#include <windows.h>

#include <stdexcept>
#include <string>

#include "platform/instance_lock.h"

namespace merrow::platform {
namespace {

class Win32InstanceLock final : public InstanceLock {
 public:
  explicit Win32InstanceLock(const char* programName) : programName_(programName) {}
  Win32InstanceLock(const Win32InstanceLock&) = delete;
  Win32InstanceLock& operator=(const Win32InstanceLock&) = delete;
  ~Win32InstanceLock() override {
    if (view_ != nullptr) UnmapViewOfFile(view_);
    if (mapping_ != nullptr) CloseHandle(mapping_);
  }

  bool Claim(const std::string& programFolder, std::uint32_t& holderProcessId) override {
    const std::string name = InstanceLockName(programName_, programFolder);
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        sizeof(DWORD), name.c_str());
    if (mapping == nullptr) {
      throw std::runtime_error("Cannot claim the program folder: error " +
                               std::to_string(GetLastError()));
    }
    // Creating a name that exists succeeds as well and differs only in the last error, so this
    // must come before the next system call.
    const bool taken = GetLastError() == ERROR_ALREADY_EXISTS;
    auto* view =
        static_cast<volatile DWORD*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(DWORD)));
    if (view == nullptr) {
      // Saved first, because CloseHandle may change the last error.
      const DWORD error = GetLastError();
      CloseHandle(mapping);
      throw std::runtime_error("Cannot claim the program folder: error " + std::to_string(error));
    }
    if (taken) {
      holderProcessId = *view;
      UnmapViewOfFile(const_cast<DWORD*>(view));
      CloseHandle(mapping);
      return false;
    }
    *view = GetCurrentProcessId();
    mapping_ = mapping;
    view_ = const_cast<DWORD*>(view);
    return true;
  }

 private:
  const char* programName_;
  HANDLE mapping_ = nullptr;
  DWORD* view_ = nullptr;
};

}  // namespace

std::unique_ptr<InstanceLock> MakeSystemInstanceLock(const char* programName) {
  return std::make_unique<Win32InstanceLock>(programName);
}

}  // namespace merrow::platform
