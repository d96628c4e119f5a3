#pragma once
// One sent message on the socket of a window class, and its reply. All numbers little-endian:
// message id (u32), wParam (u64), lParam (i64), atom name (u16 length, then its bytes).
// The reply is one u64.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace merrow::platform::posix {

inline constexpr std::size_t kFrameFixedBytes = 4 + 8 + 8 + 2;
// The longest atom name the window system allows.
inline constexpr std::size_t kMaxAtomNameBytes = 255;
inline constexpr std::size_t kMaxFrameBytes = kFrameFixedBytes + kMaxAtomNameBytes;
inline constexpr std::size_t kReplyBytes = 8;

struct MessageFrame {
  std::uint32_t message = 0;
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
  std::string atomName;
};

namespace frame_detail {

inline void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint64_t value,
                            std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) {
    out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
}

inline std::uint64_t GetLittleEndian(const std::uint8_t* in, std::size_t bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < bytes; ++i) {
    value |= static_cast<std::uint64_t>(in[i]) << (8 * i);
  }
  return value;
}

}  // namespace frame_detail

// The atom name must not be longer than kMaxAtomNameBytes.
inline std::vector<std::uint8_t> EncodeFrame(const MessageFrame& frame) {
  std::vector<std::uint8_t> out;
  out.reserve(kFrameFixedBytes + frame.atomName.size());
  frame_detail::PutLittleEndian(out, frame.message, 4);
  frame_detail::PutLittleEndian(out, frame.wParam, 8);
  frame_detail::PutLittleEndian(out, static_cast<std::uint64_t>(frame.lParam), 8);
  frame_detail::PutLittleEndian(out, frame.atomName.size(), 2);
  out.insert(out.end(), frame.atomName.begin(), frame.atomName.end());
  return out;
}

enum class FrameStatus { kIncomplete, kComplete, kMalformed };

// Decodes the frame at the start of bytes; on kComplete frameBytes is its length.
inline FrameStatus DecodeFrame(const std::uint8_t* bytes, std::size_t size, MessageFrame& frame,
                               std::size_t& frameBytes) {
  if (size < kFrameFixedBytes) return FrameStatus::kIncomplete;
  const auto nameBytes = static_cast<std::size_t>(frame_detail::GetLittleEndian(bytes + 20, 2));
  if (nameBytes > kMaxAtomNameBytes) return FrameStatus::kMalformed;
  if (size < kFrameFixedBytes + nameBytes) return FrameStatus::kIncomplete;
  frame.message = static_cast<std::uint32_t>(frame_detail::GetLittleEndian(bytes, 4));
  frame.wParam = frame_detail::GetLittleEndian(bytes + 4, 8);
  frame.lParam = static_cast<std::int64_t>(frame_detail::GetLittleEndian(bytes + 12, 8));
  frame.atomName.assign(reinterpret_cast<const char*>(bytes + kFrameFixedBytes), nameBytes);
  frameBytes = kFrameFixedBytes + nameBytes;
  return FrameStatus::kComplete;
}

inline std::vector<std::uint8_t> EncodeReply(std::uint64_t reply) {
  std::vector<std::uint8_t> out;
  out.reserve(kReplyBytes);
  frame_detail::PutLittleEndian(out, reply, kReplyBytes);
  return out;
}

inline std::uint64_t DecodeReply(const std::uint8_t* bytes) {
  return frame_detail::GetLittleEndian(bytes, kReplyBytes);
}

}  // namespace merrow::platform::posix
