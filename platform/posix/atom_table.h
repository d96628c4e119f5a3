#pragma once
// Stands in for the global atom table: names kept by number, letter case not counted, each
// added name counted until it is deleted as often. One table serves the whole process.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/ipc.h"

namespace merrow::platform::posix {

class AtomTable {
 public:
  static constexpr Atom kFirstAtom = 0xC000;
  static constexpr std::size_t kAtomCount = 0x4000;

  // 0 when the table is full.
  Atom Add(std::string_view name);
  // False when there is no such atom.
  bool Delete(Atom atom);
  // Empty when there is no such atom.
  std::string NameOf(Atom atom) const;

 private:
  struct Entry {
    std::string name;
    std::string key;
    std::uint32_t references = 0;
  };

  static Atom Following(Atom atom) {
    return atom == 0xFFFF ? kFirstAtom : static_cast<Atom>(atom + 1);
  }

  mutable std::mutex mutex_;
  std::map<Atom, Entry> entries_;
  std::map<std::string, Atom> atomsByKey_;
  Atom cursor_ = kFirstAtom;
};

AtomTable& ProcessAtoms();

}  // namespace merrow::platform::posix
