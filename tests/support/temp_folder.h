#pragma once
// A folder of its own under the system's temporary folder for one test, removed with what it
// holds when the test is done. Parallel test processes never share one: the folder is created
// under a random name, and a name that exists already is not taken. Only its owner may use it.

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace merrow::test_support {

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "merrow") {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::filesystem::path candidate =
          std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(random()));
      if (std::filesystem::create_directory(candidate)) {
        // Ours alone, as a runtime folder of the IPC stand-in must be.
        std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        path_ = std::move(candidate);
        return;
      }
    }
    throw std::runtime_error("no temporary folder could be created for " + prefix);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace merrow::test_support
