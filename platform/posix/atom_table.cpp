/*
 * Two maps are kept in step under one mutex: entries by atom number, which carry the reference
 * counts, and numbers by upper-cased name, so that spellings differing only in case share an atom.
 */
#include "platform/posix/atom_table.h"

#include "platform/cp1252.h"

namespace merrow::platform::posix {

Atom AtomTable::Add(std::string_view name) {
  std::lock_guard lock(mutex_);
  std::string key = ToUpperCp1252(name);
  if (auto found = atomsByKey_.find(key); found != atomsByKey_.end()) {
    ++entries_.at(found->second).references;
    return found->second;
  }
  // Must come before the search below, which would never end with every number taken.
  if (entries_.size() >= kAtomCount) return 0;
  while (entries_.count(cursor_) != 0) cursor_ = Following(cursor_);
  const Atom atom = cursor_;
  // Moving on keeps a number that is deleted soon from being handed out again at once; 0xFFFF is
  // followed by 0xC000.
  cursor_ = Following(cursor_);
  entries_.emplace(atom, Entry{std::string(name), key, 1});
  atomsByKey_.emplace(std::move(key), atom);
  return atom;
}

bool AtomTable::Delete(Atom atom) {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(atom);
  if (found == entries_.end()) return false;
  if (--found->second.references == 0) {
    atomsByKey_.erase(found->second.key);
    entries_.erase(found);
  }
  return true;
}

std::string AtomTable::NameOf(Atom atom) const {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(atom);
  return found != entries_.end() ? found->second.name : std::string();
}

AtomTable& ProcessAtoms() {
  static AtomTable table;
  return table;
}

}  // namespace merrow::platform::posix
