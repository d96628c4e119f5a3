#pragma once
// How the stand-in finds the file an ANSI (Windows-1252) path names: "\" separates folders as
// "/" does, each name is converted to UTF-8, and a name that is not in its folder as written
// is looked for there without regard to case, as on Windows.

#include <string>

namespace merrow::platform::posix {

// The POSIX path (UTF-8) of the file or folder. Where no name of the folder matches, the
// rest is kept as written, so the result names the file that creating it would make.
std::string ResolveAnsiPath(const std::string& ansiPath);

}  // namespace merrow::platform::posix
