#pragma once
// The link's wire format, shared by its clients and by every server we build: the names a
// client and a server meet under, and the request records a client lays into its mapping.
//
// A request is a run of records from the mapping's first byte, each directly behind the
// previous one and ended by a 32-bit 0. A read record is a 16-byte header {kind 1, offset,
// size, destination} and size bytes of room for the answer; a write record a 12-byte header
// {kind 2, offset, size} and size bytes of data. All fields are 32-bit little-endian; the
// destination belongs to the client and a server never interprets it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace merrow::link {

// The registered message that asks a server to serve a request. Message names compare
// without regard to case, so both spellings are one message; each client keeps its own, and
// its mapping names carry it.
inline constexpr const char* kMessageName = "FSASMLIB:IPC";
inline constexpr const char* kBatchedMessageName = "FsasmLib:IPC";

// The classes of the server windows a client looks for.
inline constexpr const char* kUipcMainClass = "UIPCMAIN";
inline constexpr const char* kFs98MainClass = "FS98MAIN";
inline constexpr const char* kFs6MainClass = "FS6MAIN";

// A mapping's name in fixed storage, so that a gauge's client allocates nothing to open.
class MappingNameText {
 public:
  const char* c_str() const { return text_.data(); }
  std::string_view view() const { return text_.data(); }
  friend bool operator==(const MappingNameText& name, std::string_view text) {
    return name.view() == text;
  }

 private:
  friend MappingNameText MappingName(const char*, std::uint32_t, std::uint32_t);
  std::array<char, 40> text_{};  // the longer message name with two 8-digit numbers fits
};

// "<message name>:<process id>:<connection>", both numbers in upper-case hexadecimal without
// leading zeros: the mapping's name, which is also the text of the atom sent with the message.
MappingNameText MappingName(const char* messageName, std::uint32_t processId,
                            std::uint32_t connection);

inline constexpr std::uint32_t kTerminatorKind = 0;
inline constexpr std::uint32_t kReadKind = 1;
inline constexpr std::uint32_t kWriteKind = 2;
inline constexpr std::uint32_t kReadHeaderBytes = 16;
inline constexpr std::uint32_t kWriteHeaderBytes = 12;
inline constexpr std::uint32_t kTerminatorBytes = 4;

// Each returns the position right behind the header.
std::uint8_t* PutReadHeader(std::uint8_t* at, std::uint32_t offset, std::uint32_t sizeBytes,
                            std::uint32_t destination);
std::uint8_t* PutWriteHeader(std::uint8_t* at, std::uint32_t offset, std::uint32_t sizeBytes);
void PutTerminator(std::uint8_t* at);

// How much of the 32-bit kind field names the kind: the clients go by its low 16 bits, our
// servers take the whole field.
enum class KindField { kLow16Bits, kWhole };

enum class WalkEnd {
  kTerminator,   // every record was gone through
  kUnknownKind,  // a record of a kind other than 0, 1 or 2
  kOverrun,      // a header, its room or data, or the terminator runs past the bytes
};

struct Record {
  std::uint32_t kind = 0;  // kReadKind or kWriteKind
  std::uint32_t offset = 0;
  std::uint32_t sizeBytes = 0;
  std::uint32_t destination = 0;  // read records only
  std::size_t dataPosition = 0;   // of the room or the data, from the first byte
};

// Walks a request's records over its bytes, checking that each lies wholly inside them.
class RecordWalker {
 public:
  RecordWalker(std::span<const std::uint8_t> bytes, KindField kindField)
      : bytes_(bytes), kindField_(kindField) {}

  // The next record; nothing once the walk has ended, and end() then says how.
  std::optional<Record> Next();
  WalkEnd end() const { return end_; }

 private:
  std::span<const std::uint8_t> bytes_;
  KindField kindField_;
  std::size_t position_ = 0;
  bool ended_ = false;
  WalkEnd end_ = WalkEnd::kTerminator;
};

}  // namespace merrow::link
