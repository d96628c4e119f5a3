#pragma once
// What an open link holds of the window system: the server window, the registered message,
// the atom naming the shared memory, the mapping and its view, and where the next record goes.

#include <cstdint>

#include "platform/ipc.h"

namespace merrow::link {

struct LinkHandles {
  enum class ViewFailure { kNone, kAtom, kMapping, kView };

  platform::WindowHandle serverWindow = 0;
  std::uint32_t messageId = 0;
  platform::Atom atom = 0;
  platform::MappingHandle mapping = 0;
  std::uint8_t* view = nullptr;
  std::uint8_t* next = nullptr;

  // Adds the atom for the name, creates the mapping of that name (one that already exists is a
  // failure) and maps its view; next then stands at the view. On a failure the caller releases.
  ViewFailure CreateSharedView(platform::Ipc& ipc, const char* name, std::uint32_t mappingBytes);
  // Forgets the window and the message, and gives back the atom, the view and the mapping.
  void Release(platform::Ipc& ipc);
};

}  // namespace merrow::link
