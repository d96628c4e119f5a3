/*
 * Loads shared libraries with dlopen and wraps the handle in an object that owns it. Load turns
 * the program's path into a real one and opens the library, Export looks symbols up in it, and
 * destroying the object closes it. A failed load is reported by an exception, so a returned module
 * holds a non-null handle.
 */
#include <dlfcn.h>

#include "platform/module_loader.h"
#include "platform/posix/ansi_path.h"

namespace merrow::platform {
namespace {

class PosixModule final : public LoadedModule {
 public:
  explicit PosixModule(void* library) : library_(library) {}
  // Gives back the reference dlopen took, so pointers obtained from Export must not outlive this
  // object.
  ~PosixModule() override { dlclose(library_); }
  PosixModule(const PosixModule&) = delete;
  PosixModule& operator=(const PosixModule&) = delete;

  void* Export(const char* name) override { return dlsym(library_, name); }
  void* handle() override { return library_; }

 private:
  void* library_;
};

class SystemLoader final : public ModuleLoader {
 public:
  std::unique_ptr<LoadedModule> Load(const std::string& ansiPath) override;
};

}  // namespace

std::unique_ptr<LoadedModule> SystemLoader::Load(const std::string& ansiPath) {
  std::string path = posix::ResolveAnsiPath(ansiPath);
  // Without a "/" dlopen would search the library path instead of the folder.
  if (path.find('/') == std::string::npos) path = "./" + path;
  // RTLD_LOCAL: every module keeps its own Linkage and ImportTable.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    // dlerror clears its message when read, so it is called once and the result kept; it may be
    // null.
    const char* reason = dlerror();
    throw ModuleLoadError("cannot load " + ansiPath + ": " +
                          (reason != nullptr ? reason : "unknown reason"));
  }
  return std::make_unique<PosixModule>(library);
}

ModuleLoader& SystemModuleLoader() {
  static SystemLoader loader;
  return loader;
}

}  // namespace merrow::platform
