/*
 * Stands in for a sound system by logging each call as a line of text and returning results the
 * test has set. The system is its own device: CreateDevice hands out this, and CreateSoundBuffer
 * makes buffers that the system owns and that log through it. Releasing a buffer or the device
 * destroys nothing, so a test can still inspect them afterwards.
 */
#include "platform/fake/fake_sound_device.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

namespace merrow::platform {
namespace {

// Results are used up one per call, front first; once the queue is empty, calls succeed.
SoundResult TakeNext(std::deque<SoundResult>& results) {
  if (results.empty()) return kSoundOk;
  const SoundResult result = results.front();
  results.pop_front();
  return result;
}

// A format record holds at least this much; the bits per sample may lie past it.
constexpr std::size_t kFormatRecordBytes = 14;

}  // namespace

FakeSoundBuffer::FakeSoundBuffer(FakeSoundSystem& system, std::uint32_t number,
                                 const SoundBufferDescription& description)
    : system_(system), number_(number), description_(description), bytes_(description.bufferBytes) {
  if (description.format != nullptr) {
    const auto* format = static_cast<const std::uint8_t*>(description.format);
    // Copies exactly this many bytes, so the caller's record must be at least that long.
    format_.assign(format, format + kFormatRecordBytes);
  }
  // The caller's record may be gone after the call, so the pointer is not kept; format_ holds the
  // copy.
  description_.format = nullptr;
}

SoundResult FakeSoundBuffer::Lock(std::uint32_t offset, std::uint32_t bytes, void** part1,
                                  std::uint32_t* part1Bytes, void** part2,
                                  std::uint32_t* part2Bytes, std::uint32_t flags) {
  // Flags are logged when they are not zero: "Lock #1 0 100", but "Lock #1 0 100 flags 0x2".
  system_.Record(fmt::format("Lock #{} {} {}{}", number_, offset, bytes,
                             flags != 0 ? fmt::format(" flags {:#x}", flags) : ""));
  *part1 = nullptr;
  *part1Bytes = 0;
  if (part2 != nullptr) *part2 = nullptr;
  if (part2Bytes != nullptr) *part2Bytes = 0;
  if (system_.lockResult != kSoundOk) return system_.lockResult;
  // Written as a subtraction because offset + bytes could wrap in 32 bits: offset 90 with
  // 0xFFFFFFFF bytes would add up to 89 and seem to fit.
  if (offset > bytes_.size() || bytes > bytes_.size() - offset) return kSoundFailed;
  // Splits the range as a wrapping buffer would, provided the caller can take a second part. With
  // lockFirstPartBytes at 30, a lock of 100 gives parts of 30 and 70; at 120 it gives one part of
  // 100. The two parts are adjacent in memory here.
  const std::uint32_t first =
      system_.lockFirstPartBytes != 0 && part2 != nullptr && part2Bytes != nullptr
          ? std::min(system_.lockFirstPartBytes, bytes)
          : bytes;
  *part1 = bytes_.data() + offset;
  *part1Bytes = first;
  if (first < bytes) {
    *part2 = bytes_.data() + offset + first;
    *part2Bytes = bytes - first;
  }
  return kSoundOk;
}

SoundResult FakeSoundBuffer::Unlock(void*, std::uint32_t part1Bytes, void*,
                                    std::uint32_t part2Bytes) {
  system_.Record(fmt::format("Unlock #{} {} {}", number_, part1Bytes, part2Bytes));
  return kSoundOk;
}

SoundResult FakeSoundBuffer::SetCurrentPosition(std::uint32_t position) {
  system_.Record(fmt::format("SetCurrentPosition #{} {}", number_, position));
  return kSoundOk;
}

SoundResult FakeSoundBuffer::Play(std::uint32_t reserved, std::uint32_t priority,
                                  std::uint32_t flags) {
  system_.Record(fmt::format("Play #{} {} {} {}", number_, reserved, priority, flags));
  const SoundResult result = TakeNext(system_.playResults);
  // Failed attempts are logged but not counted.
  if (result == kSoundOk) ++plays_;
  return result;
}

SoundResult FakeSoundBuffer::Restore() {
  system_.Record(fmt::format("Restore #{}", number_));
  return TakeNext(system_.restoreResults);
}

void FakeSoundBuffer::Release() {
  system_.Record(fmt::format("Release #{}", number_));
  // Merely marks the buffer; the system keeps owning it.
  released_ = true;
}

FakeSoundSystem::FakeSoundSystem() = default;
FakeSoundSystem::~FakeSoundSystem() = default;

SoundResult FakeSoundSystem::CreateDevice(SoundDevice** device) {
  Record("CreateDevice");
  *device = nullptr;
  if (createDeviceResult != kSoundOk) return createDeviceResult;
  *device = this;
  return kSoundOk;
}

SoundResult FakeSoundSystem::SetCooperativeLevel(WindowHandle window, std::uint32_t level) {
  Record(fmt::format("SetCooperativeLevel {:#x} {}", window, level));
  return cooperativeLevelResult;
}

SoundResult FakeSoundSystem::CreateSoundBuffer(const SoundBufferDescription& description,
                                               SoundBuffer** buffer) {
  // Numbers start at 1 and follow the buffers created so far, so a failed creation does not use
  // one up and the next attempt logs the same number.
  const auto number = static_cast<std::uint32_t>(buffers_.size() + 1);
  Record(fmt::format("CreateSoundBuffer #{} flags {:#x} bytes {}", number, description.flags,
                     description.bufferBytes));
  *buffer = nullptr;
  if (createBufferResult != kSoundOk) return createBufferResult;
  // These descriptions fail even when createBufferResult is kSoundOk, so a wrongly filled one
  // shows up in a test.
  if (description.recordBytes != 20 || description.format == nullptr ||
      description.bufferBytes == 0) {
    return kSoundFailed;
  }
  buffers_.push_back(
      std::unique_ptr<FakeSoundBuffer>(new FakeSoundBuffer(*this, number, description)));
  *buffer = buffers_.back().get();
  // The pointer handed out stays valid as more buffers are added, since each buffer is allocated
  // on its own.
  return kSoundOk;
}

void FakeSoundSystem::Release() {
  Record("Release device");
}

}  // namespace merrow::platform
