/*
 * Keeps each sound in memory and lets calls on it change only its state; no sound comes out here.
 * The system owns its devices, a device owns its buffers, and a buffer owns one PcmVoice, while
 * callers hold bare pointers that end with Release or with the owner. A new buffer is filled
 * through Lock, which hands out the voice's own bytes, and then Play marks the voice as playing.
 * Voices gathers the voices for the mixer, which reads the samples and moves the positions on.
 */
#include "sim/sound/software_sound_device.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include "formats/little_endian.h"

namespace merrow::sim::sound {

using platform::kSoundBadFormat;
using platform::kSoundOk;
using platform::SoundResult;

namespace {

// The wave format record up to its bits per sample. A 14-byte record has none: what follows
// it is read as they would be, and is refused unless it happens to name 8 or 16 bits.
constexpr std::size_t kFormatRecordBytes = 16;
constexpr std::uint32_t kDescriptionRecordBytes = 20;
constexpr std::uint32_t kSmallestBufferBytes = 4;
constexpr std::uint32_t kLargestBufferBytes = 0x0FFFFFFF;
constexpr std::uint32_t kLowestRateHz = 100;
constexpr std::uint32_t kHighestRateHz = 200000;
constexpr std::uint32_t kHighestCooperativeLevel = 4;

// Reads 16 bytes whatever the record's real length, through a copy, so the pointer needs no
// particular alignment. Gives nothing unless the tag, channels, bits, rate and block align all
// pass.
std::optional<formats::PcmFormat> PcmFormatOf(const void* record) {
  const auto* bytes = static_cast<const std::uint8_t*>(record);
  std::uint8_t copy[kFormatRecordBytes];
  std::memcpy(copy, bytes, sizeof copy);
  const formats::PcmFormat format{.channels = formats::LoadU16(copy + 2),
                                  .sampleRateHz = formats::LoadU32(copy + 4),
                                  .bitsPerSample = formats::LoadU16(copy + 14)};
  const bool pcm = formats::LoadU16(copy) == formats::kWavePcmFormatTag;
  const bool channels = format.channels == 1 || format.channels == 2;
  const bool bits = format.bitsPerSample == 8 || format.bitsPerSample == 16;
  const bool rate = format.sampleRateHz >= kLowestRateHz && format.sampleRateHz <= kHighestRateHz;
  if (!pcm || !channels || !bits || !rate) return std::nullopt;
  // The frame size must follow from the other fields: 2 channels of 16 bits need 4, so a record
  // that says 2 is refused. Positions are turned into frames with this size.
  if (formats::LoadU16(copy + 12) != format.BlockAlignBytes()) return std::nullopt;
  return format;
}

}  // namespace

SoundResult SoftwareSoundBuffer::Lock(std::uint32_t offset, std::uint32_t bytes, void** part1,
                                      std::uint32_t* part1Bytes, void** part2,
                                      std::uint32_t* part2Bytes, std::uint32_t flags) {
  // Both outputs of the first part are required. From here on they are cleared before the other
  // checks, so a refused lock leaves null and 0 behind.
  if (part1 == nullptr || part1Bytes == nullptr) return kSoundInvalidParameter;
  *part1 = nullptr;
  *part1Bytes = 0;
  if (part2 != nullptr) *part2 = nullptr;
  if (part2Bytes != nullptr) *part2Bytes = 0;
  const auto size = static_cast<std::uint32_t>(voice_.bytes.size());
  if ((flags & kLockFromWriteCursor) != 0) {
    // The play position counts frames and the offset bytes: frame 3 of 16-bit mono is byte 6.
    offset = voice_.frame * voice_.format.BlockAlignBytes();
  }
  if ((flags & kLockEntireBuffer) != 0) bytes = size;
  // With no more bytes than the buffer has, the range wraps at most once and its two parts cannot
  // overlap.
  if (bytes == 0 || bytes > size || offset >= size) return kSoundInvalidParameter;
  // A range past the end goes on at the start, as in a ring.
  const std::uint32_t first = std::min(bytes, size - offset);
  // In an 8-byte buffer, 4 bytes from offset 6 give a first part of 2 and leave 2 over. A caller
  // that takes no second part is refused rather than given a shorter range.
  if (first < bytes && (part2 == nullptr || part2Bytes == nullptr)) {
    return kSoundInvalidParameter;
  }
  *part1 = voice_.bytes.data() + offset;
  *part1Bytes = first;
  if (first < bytes) {
    *part2 = voice_.bytes.data();
    *part2Bytes = bytes - first;
  }
  return kSoundOk;
}

bool SoftwareSoundBuffer::Holds(const void* part, std::uint32_t partBytes) const {
  const auto* start = voice_.bytes.data();
  const auto* at = static_cast<const std::uint8_t*>(part);
  // The pointer may belong to other memory, where the built-in comparison gives no dependable
  // order; std::less_equal orders any two pointers. The distance to the end is taken only once the
  // pointer is known to lie inside.
  const std::less_equal<const std::uint8_t*> notAfter;
  return notAfter(start, at) && notAfter(at, start + voice_.bytes.size()) &&
         partBytes <= static_cast<std::size_t>(start + voice_.bytes.size() - at);
}

SoundResult SoftwareSoundBuffer::Unlock(void* part1, std::uint32_t part1Bytes, void* part2,
                                        std::uint32_t part2Bytes) {
  // There is nothing to copy back, because Lock gave out the voice's own bytes. Only the ranges
  // are checked, not whether they were locked before.
  const bool firstFits = part1 != nullptr && Holds(part1, part1Bytes);
  const bool secondFits = part2 == nullptr ? part2Bytes == 0 : Holds(part2, part2Bytes);
  return firstFits && secondFits ? kSoundOk : kSoundInvalidParameter;
}

SoundResult SoftwareSoundBuffer::SetCurrentPosition(std::uint32_t position) {
  if (position >= voice_.bytes.size()) return kSoundInvalidParameter;
  // A position inside a frame goes down to its start: byte 5 of 16-bit mono is frame 2. The phase
  // is cleared too, so that playing starts exactly on the frame.
  voice_.frame = position / voice_.format.BlockAlignBytes();
  voice_.phase = 0;
  return kSoundOk;
}

SoundResult SoftwareSoundBuffer::Play(std::uint32_t reserved, std::uint32_t priority,
                                      std::uint32_t flags) {
  // A priority is for buffers whose voice is chosen at play time, which this device has not.
  if (reserved != 0 || priority != 0 || (flags & ~kPlayLooping) != 0) {
    return kSoundInvalidParameter;
  }
  // The position stays as it is, so a buffer already playing goes on from there; a restart takes
  // SetCurrentPosition(0) first. The looping choice of the latest call holds.
  voice_.playing = true;
  voice_.looping = (flags & kPlayLooping) != 0;
  return kSoundOk;
}

SoundResult SoftwareSoundBuffer::Restore() {
  return kSoundOk;
}

void SoftwareSoundBuffer::Release() {
  // This destroys the buffer itself, so nothing may use its members afterwards.
  device_.Forget(*this);
}

SoundResult SoftwareSoundDevice::SetCooperativeLevel(platform::WindowHandle window,
                                                     std::uint32_t level) {
  if (window == 0 || level == 0 || level > kHighestCooperativeLevel) return kSoundInvalidParameter;
  return kSoundOk;
}

SoundResult SoftwareSoundDevice::CreateSoundBuffer(
    const platform::SoundBufferDescription& description, platform::SoundBuffer** buffer) {
  if (buffer == nullptr) return kSoundInvalidParameter;
  *buffer = nullptr;
  // Checked before the format is read, so a null format is never followed.
  if (description.recordBytes != kDescriptionRecordBytes || description.reserved != 0 ||
      (description.flags & kBufferPrimary) != 0 || description.format == nullptr ||
      description.bufferBytes < kSmallestBufferBytes ||
      description.bufferBytes > kLargestBufferBytes) {
    return kSoundInvalidParameter;
  }
  const std::optional<formats::PcmFormat> format = PcmFormatOf(description.format);
  if (!format) return kSoundBadFormat;
  PcmVoice voice;
  voice.format = *format;
  voice.bytes.assign(description.bufferBytes, 0);
  // Held by pointer so that a buffer keeps its address while the list grows; the caller's pointer
  // depends on that. The constructor is private, which is why std::make_unique cannot be used.
  buffers_.push_back(
      std::unique_ptr<SoftwareSoundBuffer>(new SoftwareSoundBuffer(*this, std::move(voice))));
  *buffer = buffers_.back().get();
  return kSoundOk;
}

void SoftwareSoundDevice::Release() {
  system_.Forget(*this);
}

void SoftwareSoundDevice::Forget(SoftwareSoundBuffer& buffer) {
  // Erasing the entry deletes the buffer, so the reference is dead after this line.
  std::erase_if(buffers_, [&buffer](const auto& held) { return held.get() == &buffer; });
}

SoftwareSoundSystem::SoftwareSoundSystem() = default;
SoftwareSoundSystem::~SoftwareSoundSystem() = default;

SoundResult SoftwareSoundSystem::CreateDevice(platform::SoundDevice** device) {
  if (device == nullptr) return kSoundInvalidParameter;
  devices_.push_back(std::unique_ptr<SoftwareSoundDevice>(new SoftwareSoundDevice(*this)));
  *device = devices_.back().get();
  return kSoundOk;
}

std::vector<PcmVoice*> SoftwareSoundSystem::Voices() const {
  std::vector<PcmVoice*> voices;
  for (const auto& device : devices_) {
    // The pointers lead into the buffers and go stale when a buffer or its device is released, so
    // a list is good only until then.
    for (const auto& buffer : device->buffers_) voices.push_back(&buffer->voice());
  }
  return voices;
}

void SoftwareSoundSystem::Forget(SoftwareSoundDevice& device) {
  std::erase_if(devices_, [&device](const auto& held) { return held.get() == &device; });
}

}  // namespace merrow::sim::sound
