#pragma once
// Modules for unit tests that are already in the process: each is served by its path
// (matched without regard to case, as the system's loader does on Windows) with the exports
// and the handle the test gave it.

#include <map>
#include <memory>
#include <string>

#include "platform/module_loader.h"

namespace merrow::platform {

struct FakeModule {
  std::map<std::string, void*> exports;
  void* handle = nullptr;
};

class FakeModuleLoader : public ModuleLoader {
 public:
  // Replaces a module of the same path.
  void Add(const std::string& ansiPath, FakeModule module);

  // Throws ModuleLoadError for a path that was not added.
  std::unique_ptr<LoadedModule> Load(const std::string& ansiPath) override;

  // Modules loaded and not yet unloaded.
  int loadedCount() const { return *loadedCount_; }

 private:
  std::map<std::string, FakeModule> modules_;  // by upper-cased path
  // Shared with the loaded modules, which may outlive the loader.
  std::shared_ptr<int> loadedCount_ = std::make_shared<int>(0);
};

}  // namespace merrow::platform
