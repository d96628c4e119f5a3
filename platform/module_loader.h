#pragma once
// Loading a gauge module (a shared library) into the process and finding its exports:
// LoadLibrary and GetProcAddress on Windows, dlopen and dlsym natively. Paths are ANSI
// (Windows-1252) texts; the POSIX side finds the file as platform/posix/ansi_path.h says.

#include <memory>
#include <stdexcept>
#include <string>

namespace merrow::platform {

// A module that cannot be loaded. what() names the file and the system's reason.
class ModuleLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A loaded module; unloaded when destroyed.
class LoadedModule {
 public:
  virtual ~LoadedModule() = default;
  // The export of that name, or null.
  virtual void* Export(const char* name) = 0;
  // The module's own handle: what its resources are found by (platform/resources.h).
  virtual void* handle() = 0;
};

class ModuleLoader {
 public:
  virtual ~ModuleLoader() = default;
  // Throws ModuleLoadError.
  virtual std::unique_ptr<LoadedModule> Load(const std::string& ansiPath) = 0;
};

// The system's loader; it lives as long as the process.
ModuleLoader& SystemModuleLoader();

}  // namespace merrow::platform
