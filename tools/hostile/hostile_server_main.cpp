// hostile_server MODE: a server of window class FS98MAIN for the process tests, which passes a
// client's handshake and then answers every other request falsely, as MODE says:
//   grow     the first read's size grows by 0x100 bytes, and the room behind it is filled
//   overrun  the first read's size runs past any view
//   kind     the first record's kind becomes 7
//   reply    the records are served but the reply is 2
// It prints "serving" once it serves and ends when its standard input ends.

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "formats/little_endian.h"
#include "link/protocol.h"
#include "platform/ipc.h"
#include "platform/ipc_server.h"

namespace {

using merrow::formats::LoadU32;
using merrow::formats::StoreU32;

constexpr std::uint32_t kServerVersion = 0x19980005;
constexpr std::uint32_t kSimulatorVersion = 0xFADE0001;
constexpr std::uint32_t kGrowthBytes = 0x100;

// Fills the read rooms of the version offsets; true when the request is the handshake's.
bool AnswerHandshake(std::vector<std::uint8_t>& request) {
  merrow::link::RecordWalker walker(request, merrow::link::KindField::kWhole);
  bool handshake = true;
  while (const auto record = walker.Next()) {
    if (record->offset == 0x3304 && record->sizeBytes == 4) {
      StoreU32(kServerVersion, request.data() + record->dataPosition);
    } else if (record->offset == 0x3308 && record->sizeBytes == 4) {
      StoreU32(kSimulatorVersion, request.data() + record->dataPosition);
    } else if (record->offset != 0x330A) {
      handshake = false;
    }
  }
  return handshake && walker.end() == merrow::link::WalkEnd::kTerminator;
}

std::uintptr_t Falsify(const std::string& mode, std::vector<std::uint8_t>& request) {
  if (request.size() < merrow::link::kReadHeaderBytes) return 0;
  if (mode == "reply") return 2;
  if (mode == "kind") {
    StoreU32(7, request.data());
    return 1;
  }
  if (LoadU32(request.data()) != merrow::link::kReadKind) return 1;
  if (mode == "overrun") {
    StoreU32(0x7FFFFFF0, request.data() + 8);
    return 1;
  }
  const std::size_t grownBytes = LoadU32(request.data() + 8) + kGrowthBytes;
  const std::size_t roomEnd = merrow::link::kReadHeaderBytes + grownBytes;
  if (roomEnd + merrow::link::kTerminatorBytes > request.size()) return 1;
  StoreU32(static_cast<std::uint32_t>(grownBytes), request.data() + 8);
  std::memset(request.data() + merrow::link::kReadHeaderBytes, 0x77, grownBytes);
  StoreU32(0, request.data() + roomEnd);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace merrow;
  const std::string mode = argc == 2 ? argv[1] : "";
  if (mode != "grow" && mode != "overrun" && mode != "kind" && mode != "reply") {
    std::fputs("usage: hostile_server grow|overrun|kind|reply\n", stderr);
    return 2;
  }
  const auto ipc = platform::MakeSystemIpc();
  const auto server = platform::MakeSystemIpcServer();
  const std::uint32_t message = ipc->RegisterMessage(link::kMessageName);
  const bool serving =
      server->Serve(link::kFs98MainClass, message, [&](const platform::IpcRequest& request) {
        const auto region = server->OpenMapping(request.atomName);
        if (region == nullptr) return std::uintptr_t{0};
        std::vector<std::uint8_t> bytes(region->size());
        if (!region->CopyOut(0, bytes)) return std::uintptr_t{0};
        const std::uintptr_t reply = AnswerHandshake(bytes) ? 1 : Falsify(mode, bytes);
        region->CopyIn(0, bytes);
        return reply;
      });
  if (!serving) {
    std::fprintf(stderr, "hostile_server: %s\n", server->error().c_str());
    return 1;
  }
  std::printf("serving\n");
  std::fflush(stdout);
  for (std::string line; std::getline(std::cin, line);) {
  }
  server->StopAll();
  return 0;
}
