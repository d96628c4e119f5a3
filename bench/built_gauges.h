#pragma once
// What the benchmarks that load the panel share: the gauge modules this build made, and a
// simulator folder of the process's own, so that a module that looks for the simulator finds
// none.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace merrow::bench {

// The folder of the running program (build/<preset>/bin).
inline std::filesystem::path ProgramFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// Every module of build/<preset>/gauges, in name order.
inline std::vector<std::filesystem::path> BuiltGaugeModules() {
  std::vector<std::filesystem::path> modules;
  for (const auto& entry :
       std::filesystem::directory_iterator(ProgramFolder().parent_path() / "gauges")) {
    if (entry.path().extension() == ".gau") modules.push_back(entry.path());
  }
  std::sort(modules.begin(), modules.end());
  return modules;
}

// Makes a folder of the process's own, readable by its owner only, and names it this process's
// simulator folder (MERROW_SIM_DIR); the caller removes it.
inline std::filesystem::path UseOwnSimFolder(const std::string& prefix) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / (prefix + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  setenv("MERROW_SIM_DIR", folder.c_str(), 1);
  return folder;
}

}  // namespace merrow::bench
