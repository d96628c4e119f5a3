/*
 * Flattens an element tree into a list with an explicit stack instead of recursion, so a deep tree
 * cannot exhaust the call stack. Any defect discards the whole list, so callers never act on part
 * of a tree.
 */
#include "sim/panel/element_tree.h"

#include <cstddef>
#include <set>

namespace merrow::sim::panel {

using gauge::ElementHeader;

namespace {

constexpr std::size_t kMaxElements = 4096;
constexpr std::size_t kMaxChildren = 256;

}  // namespace

std::vector<ElementHeader*> WalkTree(ElementHeader* root, std::string& problem) {
  std::vector<ElementHeader*> order;
  if (root == nullptr) {
    problem = "the gauge has no root element";
    return order;
  }
  std::set<const ElementHeader*> seen;
  std::vector<ElementHeader*> pending = {root};
  while (!pending.empty()) {
    ElementHeader* element = pending.back();
    pending.pop_back();
    // Rejects shared elements and also ends cycles, because a repeated element is caught before
    // its children are pushed again.
    if (!seen.insert(element).second) {
      problem = "an element appears twice in the element tree";
      return {};
    }
    if (order.size() == kMaxElements) {
      problem = "the element tree has more than " + std::to_string(kMaxElements) + " elements";
      return {};
    }
    order.push_back(element);
    if (element->nextElements == nullptr) continue;
    std::size_t count = 0;
    while (count < kMaxChildren && element->nextElements[count] != nullptr) ++count;
    // The closing null must be among the first 256 entries, so 255 children pass and 256 fail.
    if (count == kMaxChildren) {
      problem = "a list of next elements has no end within " + std::to_string(kMaxChildren);
      return {};
    }
    // Pushed last to first so that the first child is popped next. Root A with children B and C,
    // where B has child D, gives A, B, D, C.
    for (std::size_t i = count; i-- > 0;) pending.push_back(element->nextElements[i]);
  }
  return order;
}

std::vector<ElementHeader*> WalkTreeQuietly(ElementHeader* root) {
  std::string ignored;
  return WalkTree(root, ignored);
}

}  // namespace merrow::sim::panel
