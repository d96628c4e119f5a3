/*
 * Keeps the host's record of each installed gauge element and applies the rules of its kind to it.
 * Install creates an element's state, keyed by its address, loads its images, then lets the kind
 * fill the host fields and lay it out. Update and LayOut pass over an element without state, and
 * Kill erases the state again. Draw and Describe share AppearanceOf, so a report and the picture
 * rest on one decision. Variable values live in a second map by token, which the gauges' host
 * pointers point into.
 */
#include "sim/panel/element_lists.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "sim/panel/element_kinds.h"
#include "sim/panel/element_tree.h"
#include "sim/render/bitmap.h"

namespace merrow::sim::panel {

using gauge::ElementHeader;
using gauge::PixelPoint;

// Keeps references to all four, so they must outlive this object.
ElementLists::ElementLists(platform::Resources& resources, const PanelVariables& variables,
                           const PanelFailures& failures, ProblemList& problems)
    : resources_(resources), variables_(variables), failures_(failures), problems_(problems) {}

// The narrow view of the lists that a kind's rules get: variable calls and problems are forwarded
// to the lists, while bitmaps come from the one module the host was made for.
class ElementLists::ModuleHost final : public ElementHost {
 public:
  ModuleHost(ElementLists& lists, void* resourceModule)
      : lists_(lists), resourceModule_(resourceModule) {}

  void Initialize(gauge::MODULE_VAR& var) override { lists_.InitializeVar(var); }
  void LookUp(gauge::MODULE_VAR& var) override { lists_.LookUp(var); }
  void Problem(std::string text) override { lists_.Problem(std::move(text)); }
  std::optional<render::PaletteBitmap> LoadBitmap(std::int32_t resourceId,
                                                  std::string_view role) override {
    const std::string named(role);
    // Resource ids are 16 bits wide. Without this check the cast below would wrap 65537 to 1 and
    // load a different bitmap.
    if (resourceId < 0 || resourceId > 0xFFFF) {
      Problem("the " + named + " element has the bitmap id " + std::to_string(resourceId));
      return std::nullopt;
    }
    const auto bytes = platform::LoadResourceBytes(lists_.resources_, resourceModule_,
                                                   platform::kBitmapResourceType,
                                                   static_cast<std::uint16_t>(resourceId));
    if (bytes.empty()) {
      Problem("bitmap " + std::to_string(resourceId) + " of the " + named +
              " element is not in the module's resources");
      return std::nullopt;
    }
    // A bitmap that does not decode becomes a problem and an empty result, so the exception does
    // not leave the loader and the other elements still install.
    try {
      return render::DecodeBitmap(bytes);
    } catch (const render::BitmapError& error) {
      Problem("bitmap " + std::to_string(resourceId) + " of the " + named +
              " element: " + error.what());
      return std::nullopt;
    }
  }

 private:
  ElementLists& lists_;
  void* resourceModule_;
};

namespace {

// The child list ends at a null entry, and a null list means an element without children.
void SetParents(ElementHeader& element) {
  if (element.nextElements == nullptr) return;
  for (std::size_t i = 0; element.nextElements[i] != nullptr; ++i) {
    element.nextElements[i]->parent = &element;
  }
}

}  // namespace

void ElementLists::Query(ElementHeader* root) {
  for (ElementHeader* element : Elements(root)) SetParents(*element);
}

// An element that fails a check is reported and skipped without state, so later updates and draws
// pass over it while the rest of the tree still installs.
void ElementLists::Install(ElementHeader* root, void* resourceModule) {
  ModuleHost host(*this, resourceModule);
  for (ElementHeader* element : Elements(root)) {
    const ElementKindRules* rules = RulesOf(element->kind);
    if (rules == nullptr) {
      Problem("an element has the unknown kind " +
              std::to_string(static_cast<std::int32_t>(element->kind)));
      continue;
    }
    if (element->gaugeHeader == nullptr) {
      Problem("the " + std::string(rules->problemName()) +
              " element has no gauge header, which the host writes through");
      continue;
    }
    element->gaugeHeader->installHandle = resourceModule;
    SetParents(*element);
    // Assigning a fresh state drops what an earlier install of the same element left. The
    // reference stays good through the steps below because map entries do not move.
    ElementState& state = elements_[element] = {};
    state.images = rules->LoadImages(*element, host);
    // Done before the kind's Install and LayOut, so both already see the final images.
    if ((element->imageFlags & gauge::kImageTransparent) == 0) {
      for (render::PaletteBitmap& image : state.images.images) image = image.WithOpaqueBlack();
    }
    rules->Install(*element, &state, &host);
    state.layout = rules->LayOut(*element, state);
  }
}

void ElementLists::Initialize(ElementHeader* root) {
  for (ElementHeader* element : Elements(root)) element->imageFlags &= ~gauge::kImageDrawnByHost;
}

void ElementLists::Update(ElementHeader* root) {
  // Updating has no module at hand, so this host carries a null handle; bitmaps are loaded during
  // Install, where the handle is known.
  ModuleHost host(*this, nullptr);
  for (ElementHeader* element : Elements(root)) {
    const ElementKindRules* rules = RulesOf(element->kind);
    const auto found = elements_.find(element);
    if (rules != nullptr && found != elements_.end()) rules->Update(*element, found->second, host);
  }
}

void ElementLists::LayOut(ElementHeader* root) {
  for (ElementHeader* element : Elements(root)) {
    const ElementKindRules* rules = RulesOf(element->kind);
    const auto found = elements_.find(element);
    if (rules == nullptr || found == elements_.end()) continue;
    ElementState& state = found->second;
    state.layout = rules->LayOut(*element, state);
    // Publish follows the assignment because it is handed the state with the new layout in it.
    rules->Publish(*element, state);
  }
}

void ElementLists::Kill(ElementHeader* root) {
  for (ElementHeader* element : Elements(root)) {
    // Nothing erased means the element was never installed or was already killed, so its record is
    // left untouched.
    if (elements_.erase(element) == 0) continue;
    if (const ElementKindRules* rules = RulesOf(element->kind)) {
      // The state no longer exists here, so the kind gets null for both state and host.
      rules->Install(*element, nullptr, nullptr);
    }
  }
}

void ElementLists::InitializeVar(gauge::MODULE_VAR& var) {
  if (var.id == gauge::kNoVariable) {
    var.hostPointer = nullptr;
    var.hostType = 0;
    return;
  }
  // Looked up for the host's own record (the cockpit lists every token asked for); the
  // variable gets no value.
  cells_[var.id] = variables_.Lookup(var.id);
  // Map entries keep their address when other tokens are added, so the pointer lasts as long as
  // this object. Variables with the same token share one cell.
  var.hostPointer = &cells_[var.id];
  var.hostType = variables_.Get(var.id).encoding == TokenEncoding::kBcd ? gauge::kVarTypeLowWord
                                                                        : gauge::kVarTypeFloat64;
}

// Also refreshes the shared cell, so another variable of the same token sees the new value through
// its host pointer.
void ElementLists::LookUp(gauge::MODULE_VAR& var) {
  if (var.id == gauge::kNoVariable) return;
  // A variable never initialised is initialised by its first lookup, which reads no value.
  if (var.hostPointer == nullptr) return InitializeVar(var);
  const gauge::ModuleVarValue value = variables_.Lookup(var.id);
  cells_[var.id] = value;
  if (var.hostType == gauge::kVarTypeLowWord) {
    // Replaces the low 32 bits and keeps the high ones: a raw value of 0x1111222233334444 with
    // 0x00001013 looked up becomes 0x1111222200001013.
    var.value.raw = (var.value.raw & 0xFFFFFFFF00000000u) | (value.raw & 0xFFFFFFFFu);
  } else {
    var.value = value;
  }
}

PixelPoint ElementLists::SizeOf(ElementHeader* root) const {
  const auto rootState = elements_.find(root);
  if (rootState != elements_.end() && !rootState->second.images.images.empty()) {
    const render::PaletteBitmap& image = rootState->second.images.images[0];
    if (image.width() > 0 && image.height() > 0) return {image.width(), image.height()};
  }
  PixelPoint size{};
  // Grows the size to the farthest right and bottom edge: an element at (10, 5) with extent (20,
  // 30) makes it at least (30, 35). It starts at zero, so reaching left or above the origin adds
  // nothing.
  for (const ElementHeader* element : WalkTreeQuietly(root)) {
    const ElementKindRules* rules = RulesOf(element->kind);
    const auto found = elements_.find(element);
    if (rules == nullptr || found == elements_.end()) continue;
    const PixelPoint extent = rules->Extent(*element, found->second);
    size.x = std::max(size.x, element->position.x + extent.x);
    size.y = std::max(size.y, element->position.y + extent.y);
  }
  return size;
}

void ElementLists::Draw(ElementHeader* root, DrawTarget& target) const {
  for (const ElementHeader* element : WalkTreeQuietly(root)) {
    const Appearance appearance = AppearanceOf(*element);
    if (!appearance.drawn) continue;
    // A true drawn flag implies that both pointers are set, so neither is checked again.
    appearance.rules->Draw(*element, *appearance.hosted, target);
  }
}

void ElementLists::Describe(ElementHeader* root, std::vector<ElementReport>& into) const {
  for (const ElementHeader* element : WalkTreeQuietly(root)) {
    const Appearance appearance = AppearanceOf(*element);
    ElementReport report;
    report.kind = element->kind;
    report.bitmap = element->resourceId;
    report.position = element->position;
    report.why = WhyNotShown(appearance.visibility);
    // Stands in for the missing state, so a kind can still describe an element that was not
    // installed.
    static const ElementState kNotInstalled{};
    if (appearance.rules != nullptr) {
      appearance.rules->Describe(
          *element, appearance.hosted != nullptr ? *appearance.hosted : kNotInstalled, report);
    }
    // Set after the kind's Describe, so the shared decision is what the report ends up with.
    report.drawn = appearance.drawn;
    into.push_back(std::move(report));
  }
}

void ElementLists::Problem(std::string text) {
  problems_.Add(std::move(text));
}

// A tree that cannot be walked gives an empty list plus a problem, so the callers' loops simply do
// nothing.
std::vector<ElementHeader*> ElementLists::Elements(ElementHeader* root) {
  std::string problem;
  std::vector<ElementHeader*> elements = WalkTree(root, problem);
  if (!problem.empty()) Problem(problem);
  return elements;
}

ElementLists::Appearance ElementLists::AppearanceOf(const ElementHeader& element) const {
  Appearance appearance;
  appearance.visibility = VisibilityOf(element, failures_);
  appearance.rules = RulesOf(element.kind);
  const auto found = elements_.find(&element);
  appearance.hosted = found == elements_.end() ? nullptr : &found->second;
  // The order matters: the null checks come before CanDraw, which needs both rules and state.
  appearance.drawn = appearance.visibility == Visibility::kShown && appearance.rules != nullptr &&
                     appearance.hosted != nullptr &&
                     appearance.rules->CanDraw(element, *appearance.hosted);
  return appearance;
}

}  // namespace merrow::sim::panel
