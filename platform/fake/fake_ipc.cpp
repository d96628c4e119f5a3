#include "platform/fake/fake_ipc.h"

#include <algorithm>
#include <cstring>

#include "platform/cp1252.h"
#include "platform/little_endian.h"

namespace merrow::platform {

FakeIpc::FakeIpc() : space_(kOffsetSpaceBytes, 0) {}
FakeIpc::~FakeIpc() = default;

WindowHandle FakeIpc::AddWindow(const std::string& className) {
  const WindowHandle handle = nextWindow_++;
  windows_[ToUpperCp1252(className)] = handle;
  return handle;
}

void FakeIpc::RemoveWindow(const std::string& className) {
  windows_.erase(ToUpperCp1252(className));
}

void FakeIpc::Poke(std::uint32_t offset, const void* data, std::uint32_t sizeBytes) {
  std::memcpy(space_.data() + offset, data,
              std::min<std::size_t>(sizeBytes, space_.size() - offset));
}

void FakeIpc::Peek(std::uint32_t offset, void* data, std::uint32_t sizeBytes) const {
  std::memcpy(data, space_.data() + offset,
              std::min<std::size_t>(sizeBytes, space_.size() - offset));
}

void FakeIpc::PokeText(std::uint32_t offset, const std::string& text) {
  Poke(offset, text.c_str(), static_cast<std::uint32_t>(text.size() + 1));
}

std::size_t FakeIpc::liveMappings() const {
  return mappings_.size();
}

WindowHandle FakeIpc::FindWindowByClass(const char* className) {
  const auto found = windows_.find(ToUpperCp1252(className));
  return found == windows_.end() ? 0 : found->second;
}

std::uint32_t FakeIpc::RegisterMessage(const char* name) {
  if (failRegisterMessage) return 0;
  return EqualsIgnoringCaseCp1252(name, "FSASMLIB:IPC") ? 0xC0DE : 0xC0DF;
}

Atom FakeIpc::AddAtom(const char* name) {
  if (failAddAtom) return 0;
  const Atom atom = nextAtom_++;
  atoms_[atom] = name;
  return atom;
}

void FakeIpc::DeleteAtom(Atom atom) {
  atoms_.erase(atom);
}

CreatedMapping FakeIpc::CreateMapping(const char* name, std::uint32_t sizeBytes) {
  if (failCreateMapping) return {};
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
                                 std::intptr_t, std::uint32_t timeoutMs, std::uintptr_t& reply) {
  ++sendAttempts_;
  const bool windowLives = std::any_of(windows_.begin(), windows_.end(),
                                       [&](const auto& entry) { return entry.second == window; });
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
  FakeExchange exchange;
  exchange.message = message;
  exchange.wParam = wParam;
  exchange.timeoutMs = timeoutMs;
  const auto atom = atoms_.find(static_cast<Atom>(wParam & 0xFFFF));
  Mapping* mapping = nullptr;
  if (atom != atoms_.end()) {
    exchange.mappingName = atom->second;
    for (auto& entry : mappings_) {
      if (entry.second->name == atom->second) mapping = entry.second.get();
    }
  }
  if (message != 0xC0DE || mapping == nullptr) {
    reply = 0;
    exchanges_.push_back(std::move(exchange));
    return true;
  }
  if (beforeServe) beforeServe(exchange);
  const bool wellFormed = Serve(*mapping, exchange);
  reply = wellFormed ? replyValue : 0;
  exchanges_.push_back(std::move(exchange));
  return true;
}

bool FakeIpc::Serve(Mapping& mapping, FakeExchange& exchange) {
  std::vector<std::uint8_t>& view = mapping.bytes;
  const bool fillRooms = replyValue == 1 || serveWhenReplyIsNot1;
  std::size_t position = 0;
  while (position + 4 <= view.size()) {
    const std::uint32_t kind = LoadU32(&view[position]);
    if (kind == 0) return true;
    const std::size_t headerBytes = kind == 1 ? 16 : 12;
    if ((kind != 1 && kind != 2) || position + headerBytes > view.size()) return false;
    FakeRecord record;
    record.kind = kind;
    record.offset = LoadU32(&view[position + 4]);
    record.sizeBytes = LoadU32(&view[position + 8]);
    const std::size_t data = position + headerBytes;
    if (record.sizeBytes > view.size() - data ||
        std::uint64_t{record.offset} + record.sizeBytes > space_.size()) {
      return false;
    }
    if (kind == 1 && fillRooms && record.sizeBytes != 0) {
      std::memcpy(&view[data], &space_[record.offset], record.sizeBytes);
    } else if (kind == 2) {
      record.data.assign(view.begin() + static_cast<std::ptrdiff_t>(data),
                         view.begin() + static_cast<std::ptrdiff_t>(data + record.sizeBytes));
      if (fillRooms && record.sizeBytes != 0) {
        std::memcpy(&space_[record.offset], &view[data], record.sizeBytes);
      }
    }
    exchange.records.push_back(std::move(record));
    position = data + exchange.records.back().sizeBytes;
  }
  return false;
}

}  // namespace merrow::platform
