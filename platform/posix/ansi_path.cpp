/*
 * Turns a Windows-1252 path into a UTF-8 one, name by name from the root or the current folder. A
 * folder is listed only when the name as written is not in it, and after the first name without a
 * match nothing more is looked up.
 */
#include "platform/posix/ansi_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/cp1252.h"
#include "platform/cp1252_utf8.h"

namespace merrow::platform::posix {
namespace {

std::vector<std::string> SplitAtSeparators(const std::string& ansiPath) {
  std::vector<std::string> names;
  std::string name;
  for (const char c : ansiPath) {
    if (c == '\\' || c == '/') {
      names.push_back(name);
      name.clear();
    } else {
      name += c;
    }
  }
  // Pushed even when empty: "a\" gives "a" and "", and a leading separator gives an empty first
  // name that ResolveAnsiPath skips.
  names.push_back(name);
  return names;
}

bool EntryExists(const std::string& path) {
  // lstat does not follow links, so a link whose target is gone still counts as present.
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

// The first name (in byte order) of the folder that equals ansiName without regard to case.
std::optional<std::string> FindIgnoringCase(const std::string& folder,
                                            const std::string& ansiName) {
  DIR* directory = opendir(folder.empty() ? "/" : folder.c_str());
  if (directory == nullptr) return std::nullopt;
  std::vector<std::string> matches;
  while (const dirent* entry = readdir(directory)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (EqualsIgnoringCaseCp1252(Utf8ToCp1252(name), ansiName)) matches.push_back(name);
  }
  closedir(directory);
  if (matches.empty()) return std::nullopt;
  // readdir promises no order, so the smallest name keeps the choice stable: "README" wins over
  // "Readme".
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

std::string ResolveAnsiPath(const std::string& ansiPath) {
  const std::vector<std::string> names = SplitAtSeparators(ansiPath);
  const bool absolute = !ansiPath.empty() && (ansiPath[0] == '\\' || ansiPath[0] == '/');
  std::string path = absolute ? "" : ".";
  std::string result;
  bool searching = true;
  for (std::size_t i = absolute ? 1 : 0; i < names.size(); ++i) {
    const std::string& ansiName = names[i];
    std::string name = Cp1252ToUtf8(ansiName);
    if (searching && !ansiName.empty() && ansiName != "." && ansiName != ".." &&
        !EntryExists(path + "/" + name)) {
      if (std::optional<std::string> found = FindIgnoringCase(path, ansiName)) {
        name = *found;
      } else {
        searching = false;
      }
    }
    path += "/" + name;
    // path is what the file system is asked, result what the caller gets: "Data\x.txt" gives
    // "./Data/x.txt" and "Data/x.txt".
    result += (i == 0 && !absolute) ? name : "/" + name;
  }
  return result;
}

}  // namespace merrow::platform::posix
