// merrow_embedres OUTPUT.cpp [TYPE ID FILE]...: writes the embedded resource table of a
// module's native build.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/embedres/embed_source.h"

namespace {

bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file passes: copying nothing marks the text stream as failed, not the input, and the
  // result is zero bytes.
  if (in.bad()) return false;
  const std::string read = text.str();
  bytes.assign(read.begin(), read.end());
  return true;
}

// Returns the exit code as well, so main can report and leave in one statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "merrow_embedres: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Arguments after the output come in threes: argc 5 is one resource, and argc 2 is valid and
  // gives an empty table.
  if (argc < 2 || (argc - 2) % 3 != 0) {
    return Fail("usage: merrow_embedres OUTPUT.cpp [TYPE ID FILE]...");
  }
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<merrow::tools::ResourceInput> inputs;
  // args[0] is the output path, so the triples start at 1, 4, 7 and so on.
  for (std::size_t i = 1; i + 2 < args.size(); i += 3) {
    merrow::tools::ResourceInput input;
    input.type = args[i];
    input.fileName = args[i + 2];
    if (!merrow::tools::ParseResourceId(args[i + 1], input.id)) {
      return Fail("resource id " + args[i + 1] + ": not a number from 1 to 65535");
    }
    if (!ReadFile(input.fileName, input.fileBytes)) return Fail(input.fileName + ": cannot read");
    inputs.push_back(std::move(input));
  }
  std::string source;
  std::string error;
  if (!merrow::tools::MakeEmbedSource(inputs, source, error)) return Fail(error);
  const std::string tempPath = args[0] + ".tmp";
  {
    // The text goes to a temporary file, closed at the end of this block before the rename, so a
    // failed write leaves an earlier output untouched.
    std::ofstream out(tempPath, std::ios::binary | std::ios::trunc);
    out << source;
    // Flushing here brings out a write error that the destructor would swallow.
    if (!out.flush()) return Fail(tempPath + ": cannot write");
  }
  if (std::rename(tempPath.c_str(), args[0].c_str()) != 0) return Fail(args[0] + ": cannot write");
  return 0;
}
