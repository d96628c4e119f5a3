// linkprobe: reads or writes one simulator offset through the companion program's link.
//   linkprobe read OFFSET TYPE        TYPE: u8 u16 u32 s16 s32 f64, hex N, str N
//   linkprobe write OFFSET TYPE VALUE (str writes the text and one 0 byte)
// A link failure prints the link's error text alone on a line and exits 1.

#include <cstdio>
#include <string>
#include <vector>

#include "link/mod_fsuipc.h"
#include "platform/ipc.h"
#include "tools/linkprobe/probe_value.h"

namespace {

int Usage() {
  std::fputs(
      "usage: linkprobe read OFFSET TYPE\n"
      "       linkprobe write OFFSET TYPE VALUE\n"
      "TYPE: u8 u16 u32 s16 s32 f64, or for read: hex N, str N; for write: hex, str\n"
      "OFFSET and integer values: decimal or 0x hexadecimal\n",
      stderr);
  return 2;
}

int LinkFailure(merrow::link::LinkResult code) {
  std::printf("%s\n", merrow::link::modFSUIPC::LinkErrorText(code));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace merrow;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 3) return Usage();
  std::uint32_t offset = 0;
  try {
    offset = link::ParseOffset(args[1]);
  } catch (const link::OffsetValueError&) {
    std::fprintf(stderr, "linkprobe: bad offset \"%s\"\n", args[1].c_str());
    return 2;
  }
  const auto ipc = platform::MakeSystemIpc();
  link::modFSUIPC link(*ipc);
  link::LinkResult code = link::LinkResult::kOk;

  if (args[0] == "read") {
    linkprobe::ReadType read;
    try {
      read = linkprobe::ParseReadType(args[2], args.size() > 3 ? args[3] : "");
    } catch (const link::OffsetValueError&) {
      return Usage();
    }
    if (args.size() > (read.type->sizeBytes == 0 ? 4u : 3u)) return Usage();
    std::vector<std::uint8_t> bytes(read.sizeBytes);
    if (!link.LinkRead(offset, read.sizeBytes, bytes.data(), code)) return LinkFailure(code);
    std::printf("%s\n", linkprobe::FormatValue(args[2], bytes).c_str());
    return 0;
  }
  if (args[0] == "write") {
    if (args.size() < 4) return Usage();
    std::string value = args[3];
    for (std::size_t i = 4; i < args.size() && args[2] == "str"; ++i) value += " " + args[i];
    if (args.size() > 4 && args[2] != "str") return Usage();
    std::vector<std::uint8_t> bytes;
    try {
      bytes = linkprobe::EncodeValue(args[2], value);
    } catch (const link::OffsetValueError&) {
      std::fprintf(stderr, "linkprobe: \"%s\" is not a %s value\n", value.c_str(), args[2].c_str());
      return 2;
    }
    const auto size = static_cast<std::uint32_t>(bytes.size());
    if (!link.LinkWrite(offset, size, bytes.data(), code)) return LinkFailure(code);
    return 0;
  }
  return Usage();
}
