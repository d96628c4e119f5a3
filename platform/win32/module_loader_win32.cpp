/*
 * Loads DLLs by ANSI path and hands each out as an object that owns one reference to the module.
 * Load either returns such an object or throws ModuleLoadError with the system's text for the
 * error. Destroying the object gives the reference back, so its handle and exports must not be
 * used after that.
 */
#include <windows.h>

#include <string>

#include "platform/module_loader.h"

namespace merrow::platform {
namespace {

std::string SystemMessage(DWORD code) {
  char* text = nullptr;
  // The system allocates the text and stores its address through the pointer argument, hence the
  // cast; LocalFree returns it. Inserts such as %1 stay as they are, since no arguments are
  // passed.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length > 0 && text != nullptr ? std::string(text, length) : std::string();
  if (text != nullptr) LocalFree(text);
  // System texts end in a full stop and a line break: code 5 gives "Access is denied (error 5)" on
  // an English system.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  return message + " (error " + std::to_string(code) + ")";
}

class Win32Module final : public LoadedModule {
 public:
  explicit Win32Module(HMODULE module) : module_(module) {}
  ~Win32Module() override { FreeLibrary(module_); }
  Win32Module(const Win32Module&) = delete;
  Win32Module& operator=(const Win32Module&) = delete;

  void* Export(const char* name) override {
    return reinterpret_cast<void*>(GetProcAddress(module_, name));
  }
  void* handle() override { return module_; }

 private:
  HMODULE module_;
};

class SystemLoader final : public ModuleLoader {
 public:
  std::unique_ptr<LoadedModule> Load(const std::string& ansiPath) override;
};

}  // namespace

std::unique_ptr<LoadedModule> SystemLoader::Load(const std::string& ansiPath) {
  // No error boxes from the loader: a module that cannot be loaded is an answer, not a dialog.
  const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE module = LoadLibraryA(ansiPath.c_str());
  // Taken before SetErrorMode can change it.
  const DWORD error = GetLastError();
  SetErrorMode(previousMode);
  if (module == nullptr) {
    throw ModuleLoadError("cannot load " + ansiPath + ": " + SystemMessage(error));
  }
  return std::make_unique<Win32Module>(module);
}

ModuleLoader& SystemModuleLoader() {
  static SystemLoader loader;
  return loader;
}

}  // namespace merrow::platform
