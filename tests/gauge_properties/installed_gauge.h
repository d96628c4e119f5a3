#pragma once
// A built gauge module loaded into the test program and installed through a small panel
// service table of its own, so that properties can be checked over its records: the element
// tree with each element's images as the module's resources give them, the mouse rectangles
// it installs and the key events its mouse functions trigger.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gauges/framework/panel_contract.h"
#include "platform/module_loader.h"
#include "sim/render/bitmap.h"

namespace merrow::tests {

// An element's place in the tree; name as the records are named in a dump ("root.0.1").
struct TreeElement {
  std::string name;
  gauge::ElementHeader* element = nullptr;
  const TreeElement* parent = nullptr;  // null for the root
  // The images the element draws at its position: a static's bitmap, each frame of an icon, a
  // moving image's window, a slider's or a needle's bitmap; none for a string.
  std::vector<sim::render::PaletteBitmap> images;
  std::vector<std::string> missingBitmaps;  // "bitmap 2009 of root.1" for each one not found
};

class InstalledGauge {
 public:
  // Loads the module (a UTF-8 path), runs its init and its gauge's query and install.
  // Throws std::runtime_error when the module breaks the contract too far to go on.
  explicit InstalledGauge(const std::string& utf8Path);
  ~InstalledGauge();
  InstalledGauge(const InstalledGauge&) = delete;
  InstalledGauge& operator=(const InstalledGauge&) = delete;

  // In drawing order: each element before its children.
  const std::vector<std::unique_ptr<TreeElement>>& tree() const { return tree_; }
  const TreeElement& root() const { return *tree_.front(); }
  // The rectangles the gauge installed, from the first up to the record that ends the list.
  const std::vector<gauge::MOUSERECT*>& mouseRects() const { return mouseRects_; }

  // Calls the child rectangle's mouse function with its box's centre and the first of the
  // left click and left drag flags it takes; the key events it triggered.
  std::vector<std::uint32_t> PressWithFunction(const gauge::MOUSERECT& child);

 private:
  void Walk(gauge::ElementHeader* element, const TreeElement* parent, std::string name);

  std::unique_ptr<platform::LoadedModule> module_;
  gauge::GaugeLinkage* linkage_ = nullptr;
  gauge::GaugeHeader* header_ = nullptr;
  std::vector<std::unique_ptr<TreeElement>> tree_;
  std::vector<gauge::MOUSERECT*> mouseRects_;
  gauge::LoadedImage rootImage_{};
  std::vector<std::unique_ptr<std::vector<char>>> textBuffers_;
};

}  // namespace merrow::tests
