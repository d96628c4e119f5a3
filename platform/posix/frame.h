#pragma once
// What travels on the socket of a window class. All numbers little-endian. On every accepted
// connection the server first writes its instance identity (u64), drawn anew each time it
// starts serving the class, so a client can tell whether it still talks to the window it found.
// Then each sent message is one frame: message id (u32), wParam (u64), lParam (i64), atom name
// (u16 length, then its bytes), answered by one reply (u64).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/little_endian.h"

namespace merrow::platform::posix {

inline constexpr std::size_t kFrameFixedBytes = 4 + 8 + 8 + 2;
// The longest atom name the window system allows.
inline constexpr std::size_t kMaxAtomNameBytes = 255;
inline constexpr std::size_t kMaxFrameBytes = kFrameFixedBytes + kMaxAtomNameBytes;
inline constexpr std::size_t kReplyBytes = 8;
inline constexpr std::size_t kGreetingBytes = 8;

struct MessageFrame {
  std::uint32_t message = 0;
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
  std::string atomName;
};

// The atom name must not be longer than kMaxAtomNameBytes.
inline std::vector<std::uint8_t> EncodeFrame(const MessageFrame& frame) {
  std::vector<std::uint8_t> out;
  out.reserve(kFrameFixedBytes + frame.atomName.size());
  formats::AppendU32(out, frame.message);
  formats::AppendLittleEndian(out, frame.wParam, 8);
  formats::AppendLittleEndian(out, static_cast<std::uint64_t>(frame.lParam), 8);
  formats::AppendU16(out, static_cast<std::uint16_t>(frame.atomName.size()));
  formats::AppendBytes(out, formats::BytesOf(frame.atomName));
  return out;
}

enum class FrameStatus { kIncomplete, kComplete, kMalformed };

// Decodes the frame at the start of bytes; on kComplete frameBytes is its length.
inline FrameStatus DecodeFrame(const std::uint8_t* bytes, std::size_t size, MessageFrame& frame,
                               std::size_t& frameBytes) {
  if (size < kFrameFixedBytes) return FrameStatus::kIncomplete;
  const auto nameBytes = std::size_t{formats::LoadU16(bytes + 20)};
  if (nameBytes > kMaxAtomNameBytes) return FrameStatus::kMalformed;
  if (size < kFrameFixedBytes + nameBytes) return FrameStatus::kIncomplete;
  frame.message = formats::LoadU32(bytes);
  frame.wParam = formats::LoadLittleEndian(bytes + 4, 8);
  frame.lParam = static_cast<std::int64_t>(formats::LoadLittleEndian(bytes + 12, 8));
  frame.atomName.assign(reinterpret_cast<const char*>(bytes + kFrameFixedBytes), nameBytes);
  frameBytes = kFrameFixedBytes + nameBytes;
  return FrameStatus::kComplete;
}

inline std::vector<std::uint8_t> EncodeReply(std::uint64_t reply) {
  std::vector<std::uint8_t> out;
  out.reserve(kReplyBytes);
  formats::AppendLittleEndian(out, reply, kReplyBytes);
  return out;
}

inline std::uint64_t DecodeReply(const std::uint8_t* bytes) {
  return formats::LoadLittleEndian(bytes, kReplyBytes);
}

inline std::vector<std::uint8_t> EncodeGreeting(std::uint64_t instanceId) {
  std::vector<std::uint8_t> out;
  out.reserve(kGreetingBytes);
  formats::AppendLittleEndian(out, instanceId, kGreetingBytes);
  return out;
}

inline std::uint64_t DecodeGreeting(const std::uint8_t* bytes) {
  return formats::LoadLittleEndian(bytes, kGreetingBytes);
}

}  // namespace merrow::platform::posix
