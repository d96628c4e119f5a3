/*
 * Serves modules from a map keyed by upper-cased path. Load wraps a copy of the entry in an object
 * that counts itself in and out through a shared counter, so replacing a module later does not
 * touch those already loaded.
 */
#include "platform/fake/fake_module_loader.h"

#include <utility>

#include "platform/cp1252.h"

namespace merrow::platform {
namespace {

class FakeLoadedModule final : public LoadedModule {
 public:
  FakeLoadedModule(FakeModule module, std::shared_ptr<int> loadedCount)
      : module_(std::move(module)), loadedCount_(std::move(loadedCount)) {
    ++*loadedCount_;
  }
  ~FakeLoadedModule() override { --*loadedCount_; }
  FakeLoadedModule(const FakeLoadedModule&) = delete;
  FakeLoadedModule& operator=(const FakeLoadedModule&) = delete;

  void* Export(const char* name) override {
    // Export names, unlike paths, must match in case; an unknown one gives null.
    const auto found = module_.exports.find(name);
    return found == module_.exports.end() ? nullptr : found->second;
  }
  void* handle() override { return module_.handle; }

 private:
  FakeModule module_;
  std::shared_ptr<int> loadedCount_;
};

}  // namespace

void FakeModuleLoader::Add(const std::string& ansiPath, FakeModule module) {
  modules_[ToUpperCp1252(ansiPath)] = std::move(module);
}

std::unique_ptr<LoadedModule> FakeModuleLoader::Load(const std::string& ansiPath) {
  const auto found = modules_.find(ToUpperCp1252(ansiPath));
  if (found == modules_.end())
    throw ModuleLoadError("cannot load " + ansiPath + ": no such module");
  // Loading a path twice gives two objects and a count of 2.
  return std::make_unique<FakeLoadedModule>(found->second, loadedCount_);
}

}  // namespace merrow::platform
