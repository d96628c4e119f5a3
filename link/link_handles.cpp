/*
 * Acquires the atom, the mapping and the view in that order, storing each in its field as it
 * comes, so that Release can undo a setup that stopped halfway.
 */
#include "link/link_handles.h"

namespace merrow::link {

LinkHandles::ViewFailure LinkHandles::CreateSharedView(platform::Ipc& ipc, const char* name,
                                                       std::uint32_t mappingBytes) {
  atom = ipc.AddAtom(name);
  if (atom == 0) return ViewFailure::kAtom;
  const platform::CreatedMapping created = ipc.CreateMapping(name, mappingBytes);
  // Stored before the check, so the handle of a mapping that already existed is closed by Release
  // too.
  mapping = created.handle;
  if (mapping == 0 || created.alreadyExists) return ViewFailure::kMapping;
  view = static_cast<std::uint8_t*>(ipc.MapView(mapping));
  if (view == nullptr) return ViewFailure::kView;
  next = view;
  return ViewFailure::kNone;
}

void LinkHandles::Release(platform::Ipc& ipc) {
  serverWindow = 0;
  messageId = 0;
  next = nullptr;
  // Each handle is tested and then zeroed, which makes a second Release do nothing.
  if (atom != 0) {
    ipc.DeleteAtom(atom);
    atom = 0;
  }
  if (view != nullptr) {
    ipc.UnmapView(view);
    view = nullptr;
  }
  if (mapping != 0) {
    ipc.CloseMapping(mapping);
    mapping = 0;
  }
}

}  // namespace merrow::link
