/*
 * Loads one built gauge module, records its element tree with the pictures decoded from the
 * module's resources, and then runs the module's init, query and install against a small table of
 * panel services. Most of those services do nothing; the others fill in text buffers and the root
 * image, or note mouse rectangles and key events. They find the gauge they work for through one
 * file-wide pointer, which the constructor, the destructor and PressWithFunction set just before
 * calling into the module and clear afterwards. Because of that pointer, two gauges must not run
 * module code at the same time.
 */
#include "tests/gauge_properties/installed_gauge.h"

#include <cstddef>
#include <stdexcept>

#include "platform/cp1252_utf8.h"
#include "platform/resources.h"

namespace merrow::tests {

using gauge::ElementHeader;
using gauge::ElementKind;
using gauge::MOUSERECT;

namespace {

// Child lists end with a null pointer; this bound stops the walk even when a module's list lacks
// one.
constexpr std::size_t kMaxChildren = 256;
// The same bound for mouse lists, which end with a record of type kEndOfList.
constexpr std::size_t kMaxRects = 256;

// What the services record while a module's code runs; the services have no context of their
// own, so one gauge at a time is served.
struct Served {
  ElementHeader* root = nullptr;
  gauge::LoadedImage* rootImage = nullptr;
  std::vector<std::unique_ptr<std::vector<char>>>* textBuffers = nullptr;
  std::vector<MOUSERECT*>* mouseRects = nullptr;
  // Held by value, so each Served starts with no events and a press returns its own events alone.
  std::vector<std::uint32_t> keyEvents;
};
// Null except during calls into the module. The services use it unchecked, so module code that may
// reach them must run only while it is set.
Served* served = nullptr;

// Gives each string element below this one, itself included, a zeroed buffer to write its text
// into.
void InstallStrings(ElementHeader* element) {
  if (element->kind == ElementKind::kString) {
    auto& text = reinterpret_cast<gauge::StringElement&>(*element);
    // One char more than maxChars leaves room for the closing zero: maxChars 10 gives 11 bytes.
    // The gauge object owns the buffer, so the pointer stored in the module's record outlives this
    // call.
    served->textBuffers->push_back(std::make_unique<std::vector<char>>(text.maxChars + 1u, '\0'));
    text.text = served->textBuffers->back()->data();
  }
  if (element->nextElements == nullptr) return;
  for (std::size_t i = 0; i < kMaxChildren && element->nextElements[i] != nullptr; ++i) {
    InstallStrings(element->nextElements[i]);
  }
}

void MERROW_GAUGE_CALL ElementListInstall(ElementHeader* root, gauge::ResourceModule) {
  // The cast holds only for a static element, so a root of another kind gets no image.
  if (root->kind == ElementKind::kStatic) {
    reinterpret_cast<gauge::StaticElement&>(*root).image = served->rootImage;
  }
  InstallStrings(root);
}

void MERROW_GAUGE_CALL MouseListInstall(MOUSERECT* rects, gauge::GaugeHeader*, gauge::PixelPoint*) {
  // A later install replaces the earlier list. The pointers lead into the module's own array and
  // so are good only while the module stays loaded.
  served->mouseRects->clear();
  for (std::size_t i = 0; i < kMaxRects && rects[i].type != gauge::MouseRectType::kEndOfList; ++i) {
    served->mouseRects->push_back(&rects[i]);
  }
}

void MERROW_GAUGE_CALL TriggerKeyEvent(std::uint32_t eventId, std::uint32_t) {
  served->keyEvents.push_back(eventId);
}

void MERROW_GAUGE_CALL Nothing(ElementHeader*) {}
void MERROW_GAUGE_CALL NothingForPhase(ElementHeader*, std::uint32_t) {}
void MERROW_GAUGE_CALL NothingForRects(MOUSERECT*, gauge::GaugeHeader*) {}
void MERROW_GAUGE_CALL NothingForVar(gauge::MODULE_VAR*) {}

gauge::PanelServices& ServiceTable() {
  // One table serves all gauges. It is static because the modules keep a pointer to it beyond the
  // constructor.
  static gauge::PanelServices table = [] {
    gauge::PanelServices services;
    services.element_list_query = Nothing;
    services.element_list_install = ElementListInstall;
    services.element_list_initialize = Nothing;
    services.element_list_update = Nothing;
    services.element_list_generate = NothingForPhase;
    services.element_list_plot = Nothing;
    services.element_list_kill = Nothing;
    services.mouse_list_install = MouseListInstall;
    services.mouse_list_register = NothingForRects;
    services.mouse_list_unregister = NothingForRects;
    services.trigger_key_event = TriggerKeyEvent;
    services.initialize_var = NothingForVar;
    services.lookup_var = NothingForVar;
    return services;
  }();
  return table;
}

// The ids of the bitmaps the element draws at its position.
std::vector<std::int32_t> DrawnBitmapIds(const ElementHeader& element) {
  switch (element.kind) {
    case ElementKind::kIcon: {
      const auto& icon = reinterpret_cast<const gauge::IconElement&>(element);
      std::vector<std::int32_t> frames;
      // One id per frame, in frame order: an iconCount of 3 gives resourceId, then resourceId plus
      // one step, then plus two steps.
      for (std::int32_t i = 0; i < icon.iconCount; ++i) {
        frames.push_back(element.resourceId + gauge::kIconFrameIdStep * i);
      }
      return frames;
    }
    // Only the window is listed, not the strip, since the window is what has a fixed place on the
    // face.
    case ElementKind::kMovingImage:
      return {element.resourceId + gauge::kWindowIdAboveStrip};
    case ElementKind::kString:
      return {};
    default:
      return {element.resourceId};
  }
}

}  // namespace

InstalledGauge::InstalledGauge(const std::string& utf8Path)
    : module_(platform::SystemModuleLoader().Load(platform::Utf8ToCp1252(utf8Path))) {
  linkage_ = static_cast<gauge::GaugeLinkage*>(module_->Export("Linkage"));
  auto* imports = static_cast<gauge::GaugeImportTable*>(module_->Export("ImportTable"));
  // A throw from here or from the check below leaves the constructor before query and install, and
  // the destructor then does not run, so kill is not called for a gauge that was never installed.
  if (linkage_ == nullptr || imports == nullptr) {
    throw std::runtime_error(utf8Path + " exports no Linkage or no ImportTable");
  }
  // Only the first gauge of the linkage is served.
  header_ = linkage_->gauges[0];
  if (header_ == nullptr || header_->elementList == nullptr || header_->elementList[0] == nullptr) {
    throw std::runtime_error(utf8Path + " has no gauge with a root element");
  }
  // The walk comes before install because the root image's size, which install hands to the
  // module, is taken from the root's decoded bitmap.
  Walk(header_->elementList[0], nullptr, "root");
  if (!root().images.empty()) {
    rootImage_.size = {root().images[0].width(), root().images[0].height()};
  }

  // Must be set before moduleInit, query and install, which may already call the services.
  imports->panels.services = &ServiceTable();
  Served serving{header_->elementList[0], &rootImage_, &textBuffers_, &mouseRects_, {}};
  served = &serving;
  if (linkage_->moduleInit != nullptr) linkage_->moduleInit();
  header_->query();
  header_->install(module_->handle());
  served = nullptr;
}

// Undoes the constructor in reverse, kill before deinit. The members are still alive here, so the
// text buffers and the root image remain valid during kill; module_, declared first, is released
// last.
InstalledGauge::~InstalledGauge() {
  Served serving{header_->elementList[0], &rootImage_, &textBuffers_, &mouseRects_, {}};
  served = &serving;
  header_->kill();
  if (linkage_->moduleDeinit != nullptr) linkage_->moduleDeinit();
  served = nullptr;
}

std::vector<std::uint32_t> InstalledGauge::PressWithFunction(const MOUSERECT& child) {
  Served serving{header_->elementList[0], &rootImage_, &textBuffers_, &mouseRects_, {}};
  served = &serving;
  // Measured from the box's own corner: a box of 40 x 20 at any position gives (20, 10).
  gauge::PixelPoint centre{child.box.width / 2, child.box.height / 2};
  // Left click wins when the rectangle takes both; with neither flag the function is called with
  // 0.
  const std::uint32_t flags = (child.mouseFlags & gauge::kMouseLeftClick) != 0
                                  ? gauge::kMouseLeftClick
                                  : child.mouseFlags & gauge::kMouseLeftDrag;
  child.function(&centre, flags);
  served = nullptr;
  return serving.keyEvents;
}

// Adds the element before its children, so the root is the first entry. Each entry lives behind
// its own pointer, which keeps the parent pointers valid while tree_ grows.
void InstalledGauge::Walk(ElementHeader* element, const TreeElement* parent, std::string name) {
  auto placed = std::make_unique<TreeElement>();
  placed->name = std::move(name);
  placed->element = element;
  placed->parent = parent;
  for (const std::int32_t id : DrawnBitmapIds(*element)) {
    // Resource ids have 16 bits. An id outside that range counts as missing, since the cast would
    // turn 65537 into 1 and load another picture.
    const auto bytes = id < 0 || id > 0xFFFF
                           ? std::span<const std::uint8_t>{}
                           : platform::LoadResourceBytes(
                                 platform::SystemResources(), module_->handle(),
                                 platform::kBitmapResourceType, static_cast<std::uint16_t>(id));
    if (bytes.empty()) {
      // Recorded rather than thrown, so that a test can name every missing bitmap at once.
      placed->missingBitmaps.push_back("bitmap " + std::to_string(id) + " of " + placed->name);
    } else {
      placed->images.push_back(sim::render::DecodeBitmap(bytes));
    }
  }
  const TreeElement* self = placed.get();
  tree_.push_back(std::move(placed));
  if (element->nextElements == nullptr) return;
  for (std::size_t i = 0; i < kMaxChildren && element->nextElements[i] != nullptr; ++i) {
    Walk(element->nextElements[i], self, self->name + "." + std::to_string(i));
  }
}

}  // namespace merrow::tests
