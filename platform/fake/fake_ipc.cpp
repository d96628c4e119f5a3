/*
 * Plays both ends of a message exchange in one process. A client creates a mapping and an atom,
 * finds the window and sends; SendMessageTimeout turns the atom back into its name and calls the
 * handler directly, which can reach the same bytes through OpenMapping. The maps hold what is
 * still open, so a test can see what a client forgot to release.
 */
#include "platform/fake/fake_ipc.h"

#include <algorithm>

#include "platform/cp1252.h"

namespace merrow::platform {
namespace {

constexpr std::uint32_t kFirstMessageId = 0xC000;

}  // namespace

FakeIpc::FakeIpc() = default;
FakeIpc::FakeIpc(IpcHandler handler) : handler_(std::move(handler)) {}
FakeIpc::~FakeIpc() = default;

WindowHandle FakeIpc::AddWindow(const std::string& className) {
  const WindowHandle handle = nextWindow_++;
  // Adding a class again replaces its handle, and sends to the old handle then fail as to a window
  // that is gone.
  windows_[ToUpperCp1252(className)] = handle;
  return handle;
}

void FakeIpc::RemoveWindow(const std::string& className) {
  windows_.erase(ToUpperCp1252(className));
}

std::uint32_t FakeIpc::MessageId(const std::string& name) {
  // The size is taken before the insertion: the first name gets 0xC000, the second 0xC001. A known
  // name keeps its id, and as names are never removed, no id is given twice.
  const auto [entry, added] = messages_.try_emplace(
      ToUpperCp1252(name), kFirstMessageId + static_cast<std::uint32_t>(messages_.size()));
  return entry->second;
}

std::unique_ptr<MappedRegion> FakeIpc::OpenMapping(const std::string& name) {
  // Handles grow, so the last mapping of the name is the newest.
  Mapping* newest = nullptr;
  for (auto& entry : mappings_) {
    // Mapping names are compared exactly, unlike window classes and message names.
    if (entry.second->name == name) newest = entry.second.get();
  }
  if (newest == nullptr) return nullptr;
  return std::make_unique<MemoryRegion>(newest->bytes);
}

WindowHandle FakeIpc::FindWindowByClass(const char* className) {
  const auto found = windows_.find(ToUpperCp1252(className));
  return found == windows_.end() ? 0 : found->second;
}

std::uint32_t FakeIpc::RegisterMessage(const char* name) {
  if (failRegisterMessage) return 0;
  return MessageId(name);
}

Atom FakeIpc::AddAtom(const char* name) {
  if (failAddAtom) return 0;
  // Each call gives a new atom, even for a name already added, so each needs its own DeleteAtom.
  const Atom atom = nextAtom_++;
  atoms_[atom] = name;
  return atom;
}

void FakeIpc::DeleteAtom(Atom atom) {
  atoms_.erase(atom);
}

CreatedMapping FakeIpc::CreateMapping(const char* name, std::uint32_t sizeBytes) {
  if (failCreateMapping) return {};
  // An existing name sets the flag but still yields a separate mapping with its own bytes.
  const bool exists = mappingAlreadyExists ||
                      std::any_of(mappings_.begin(), mappings_.end(),
                                  [&](const auto& entry) { return entry.second->name == name; });
  const MappingHandle handle = nextMapping_++;
  auto mapping = std::make_unique<Mapping>();
  mapping->name = name;
  mapping->bytes.assign(sizeBytes, 0xCD);  // fresh pages hold whatever; tests see it
  mappings_[handle] = std::move(mapping);
  return {handle, exists};
}

void* FakeIpc::MapView(MappingHandle mapping) {
  const auto found = mappings_.find(mapping);
  if (failMapView || found == mappings_.end()) return nullptr;
  // The bytes are never resized after creation, so the view stays valid until CloseMapping.
  // Mapping twice gives the same address and counts as one view.
  void* view = found->second->bytes.data();
  views_[view] = mapping;
  return view;
}

void FakeIpc::UnmapView(void* view) {
  views_.erase(view);
}

void FakeIpc::CloseMapping(MappingHandle mapping) {
  mappings_.erase(mapping);
}

bool FakeIpc::SendMessageTimeout(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                 std::intptr_t lParam, std::uint32_t timeoutMs,
                                 std::uintptr_t& reply) {
  ++sendAttempts_;
  const bool windowLives = std::any_of(windows_.begin(), windows_.end(),
                                       [&](const auto& entry) { return entry.second == window; });
  // Checked before the injected failures, so a send to a dead window does not use one up. With
  // sendFailures at 2, two sends to a live window fail and the third reaches the handler. A failed
  // send leaves reply untouched.
  if (!windowLives) {
    lastError_ = kGoneWindowError;
    return false;
  }
  if (sendFailures > 0) {
    --sendFailures;
    lastError_ = sendFailureError;
    return false;
  }
  lastError_ = 0;
  sendTimeoutMs_ = timeoutMs;
  IpcRequest request;
  request.message = message;
  request.wParam = wParam;
  request.lParam = lParam;
  // The atom is looked up by the low 16 bits: a wParam of 0x5C001 finds atom 0xC001. Without a
  // match atomName keeps its default.
  const auto atom = atoms_.find(static_cast<Atom>(wParam & 0xFFFF));
  if (atom != atoms_.end()) request.atomName = atom->second;
  reply = handler_ ? handler_(request) : 0;
  return true;
}

}  // namespace merrow::platform
