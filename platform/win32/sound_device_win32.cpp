// The sound device seam over DirectSound: each object wraps its DirectSound interface and
// passes the calls and their results through as they are.

// dsound.h needs the types of windows.h and the wave format record of mmsystem.h first.
// clang-format off
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>
// clang-format on

#include <cstdint>

#include "platform/sound_device.h"

namespace merrow::platform {
namespace {

SoundResult ResultOf(HRESULT result) {
  return static_cast<SoundResult>(result);
}

// Holds one reference to the DirectSound buffer. The private destructor keeps the object off the
// stack: it is made with new and ended by Release.
class Win32SoundBuffer final : public SoundBuffer {
 public:
  explicit Win32SoundBuffer(IDirectSoundBuffer* buffer) : buffer_(buffer) {}

  SoundResult Lock(std::uint32_t offset, std::uint32_t bytes, void** part1,
                   std::uint32_t* part1Bytes, void** part2, std::uint32_t* part2Bytes,
                   std::uint32_t flags) override {
    // DirectSound writes DWORD counts, a different type from std::uint32_t on Windows, so they
    // pass through locals. A null count pointer is handed on as null, which leaves the verdict on
    // it to DirectSound. A range that runs past the buffer's end comes back in two parts: 300
    // bytes from offset 900 of a 1000-byte buffer give 100 bytes at the end and 200 at the start.
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    const HRESULT result =
        buffer_->Lock(offset, bytes, part1, part1Bytes != nullptr ? &firstBytes : nullptr, part2,
                      part2Bytes != nullptr ? &secondBytes : nullptr, flags);
    if (part1Bytes != nullptr) *part1Bytes = static_cast<std::uint32_t>(firstBytes);
    if (part2Bytes != nullptr) *part2Bytes = static_cast<std::uint32_t>(secondBytes);
    return ResultOf(result);
  }

  SoundResult Unlock(void* part1, std::uint32_t part1Bytes, void* part2,
                     std::uint32_t part2Bytes) override {
    return ResultOf(buffer_->Unlock(part1, part1Bytes, part2, part2Bytes));
  }

  SoundResult SetCurrentPosition(std::uint32_t position) override {
    return ResultOf(buffer_->SetCurrentPosition(position));
  }

  SoundResult Play(std::uint32_t reserved, std::uint32_t priority, std::uint32_t flags) override {
    return ResultOf(buffer_->Play(reserved, priority, flags));
  }

  // Gives a lost buffer its memory back but not its sound: the samples must be written again.
  SoundResult Restore() override { return ResultOf(buffer_->Restore()); }

  void Release() override {
    // The interface goes first, while buffer_ can still be read; after the delete no member may be
    // touched.
    buffer_->Release();
    delete this;
  }

 private:
  ~Win32SoundBuffer() = default;

  IDirectSoundBuffer* buffer_;
};

class Win32SoundDevice final : public SoundDevice {
 public:
  explicit Win32SoundDevice(IDirectSound* device) : device_(device) {}

  SoundResult SetCooperativeLevel(WindowHandle window, std::uint32_t level) override {
    return ResultOf(device_->SetCooperativeLevel(reinterpret_cast<HWND>(window), level));
  }

  SoundResult CreateSoundBuffer(const SoundBufferDescription& description,
                                SoundBuffer** buffer) override {
    *buffer = nullptr;
    // recordBytes says which form of the record the service reads: 20 is the one without
    // the 3D algorithm, whose field stays zero.
    DSBUFFERDESC record{};
    record.dwSize = description.recordBytes;
    record.dwFlags = description.flags;
    record.dwBufferBytes = description.bufferBytes;
    record.dwReserved = description.reserved;
    record.lpwfxFormat =
        static_cast<WAVEFORMATEX*>(const_cast<void*>(description.format));  // read only
    IDirectSoundBuffer* created = nullptr;
    const HRESULT result = device_->CreateSoundBuffer(&record, &created, nullptr);
    // A success that brought no interface becomes E_FAIL, so a caller that sees success can count
    // on a buffer.
    if (FAILED(result) || created == nullptr) return ResultOf(FAILED(result) ? result : E_FAIL);
    *buffer = new Win32SoundBuffer(created);
    // The result itself is returned and not a plain S_OK, since DirectSound has more than one
    // success code.
    return ResultOf(result);
  }

  void Release() override {
    device_->Release();
    delete this;
  }

 private:
  ~Win32SoundDevice() = default;

  IDirectSound* device_;
};

class Win32SoundSystem final : public SoundSystem {
 public:
  SoundResult CreateDevice(SoundDevice** device) override {
    *device = nullptr;
    IDirectSound* created = nullptr;
    // The null first argument picks the default playback device.
    const HRESULT result = DirectSoundCreate(nullptr, &created, nullptr);
    if (FAILED(result) || created == nullptr) return ResultOf(FAILED(result) ? result : E_FAIL);
    *device = new Win32SoundDevice(created);
    return ResultOf(result);
  }

  // Can be 0, as Windows may have no foreground window while activation passes from one window to
  // another.
  WindowHandle ForegroundWindow() override {
    return reinterpret_cast<WindowHandle>(GetForegroundWindow());
  }
};

}  // namespace

SoundSystem& SystemSoundSystem() {
  // Made on the first call and shared from then on; it has no state of its own, so callers cannot
  // disturb each other through it.
  static Win32SoundSystem system;
  return system;
}

}  // namespace merrow::platform
