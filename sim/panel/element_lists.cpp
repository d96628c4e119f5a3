/*
 * Applies each element's kind rules across a gauge's tree and keeps the resulting bitmaps and
 * layout in elements_, keyed by the record's address. Install creates the entries, LayOut
 * refreshes their layout after variables change, Draw and Describe read them, and Kill removes
 * them. The records point into the bitmaps held here, so an entry must outlive its record's use of
 * the image. The services that change something walk through Elements, which reports a malformed
 * tree; the const readers walk quietly, so repeated drawing does not repeat the problem.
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

ElementLists::ElementLists(platform::Resources& resources, const PanelVariables& variables,
                           const PanelFailures& failures, ProblemList& problems)
    : resources_(resources), variables_(variables), failures_(failures), problems_(problems) {}

// Forwards the rules' requests to the lists and adds the module to load from. It holds a reference
// to the lists, so it is made on the stack for one service call.
class ElementLists::ModuleHost final : public ElementHost {
 public:
  ModuleHost(ElementLists& lists, void* resourceModule)
      : lists_(lists), resourceModule_(resourceModule) {}

  void LookUp(gauge::MODULE_VAR& var) override { lists_.LookUp(var); }
  void Problem(std::string text) override { lists_.Problem(std::move(text)); }
  std::optional<render::PaletteBitmap> LoadBitmap(std::int32_t resourceId,
                                                  std::string_view role) override {
    const std::string named(role);
    // Checked before the narrowing cast below, which would otherwise pick another bitmap: 65537
    // would become id 1 and -1 would become 65535.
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
    // Only a BitmapError turns into a problem text; any other exception leaves LoadBitmap.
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

// Walks the tree only for the problem Elements may report; the list itself is not needed.
void ElementLists::Query(ElementHeader* root) {
  Elements(root);
}

void ElementLists::Install(ElementHeader* root, void* resourceModule) {
  ModuleHost host(*this, resourceModule);
  for (ElementHeader* element : Elements(root)) {
    const ElementKindRules* rules = RulesOf(element->kind);
    if (rules == nullptr) {
      Problem("an element has the unknown kind " +
              std::to_string(static_cast<std::int32_t>(element->kind)));
      continue;
    }
    if (element->nextElements != nullptr) {
      // Needs no bound of its own, because the walk has already found the null that ends this
      // list. Parents come before children in the walk, so a child's parent is set before the
      // child itself is laid out.
      for (std::size_t i = 0; element->nextElements[i] != nullptr; ++i) {
        element->nextElements[i]->parent = element;
      }
    }
    // Bitmaps are stored before binding because the record will point into them. Map entries keep
    // their address when others are added, so that pointer survives the rest of the loop.
    // Installing again replaces the old bitmaps and then rebinds the record.
    HostedElement& hosted = elements_[element] = {rules->LoadImages(*element, host), {}};
    rules->BindImages(*element, &hosted.images);
    hosted.layout = rules->LayOut(*element, hosted.images);
  }
}

void ElementLists::Initialize(ElementHeader* root) {
  // No module is bound here, so a bitmap request made through this host would search with a null
  // module.
  ModuleHost host(*this, nullptr);
  for (ElementHeader* element : Elements(root)) {
    if (const ElementKindRules* rules = RulesOf(element->kind)) rules->Initialize(*element, host);
  }
}

void ElementLists::Update(ElementHeader* root) {
  ModuleHost host(*this, nullptr);
  for (ElementHeader* element : Elements(root)) {
    if (const ElementKindRules* rules = RulesOf(element->kind)) rules->Update(*element, host);
  }
}

void ElementLists::LayOut(ElementHeader* root) {
  for (ElementHeader* element : Elements(root)) {
    const ElementKindRules* rules = RulesOf(element->kind);
    if (rules == nullptr) continue;
    // An element that was not installed gets an empty entry here, and is then laid out without
    // images.
    HostedElement& hosted = elements_[element];
    hosted.layout = rules->LayOut(*element, hosted.images);
    // Install only stores the layout; this is the step that also writes it into the record.
    rules->Publish(*element, hosted.layout);
  }
}

void ElementLists::Kill(ElementHeader* root) {
  for (ElementHeader* element : Elements(root)) {
    // Frees the bitmaps the record still points at, so the image fields must be cleared right
    // after, for unknown kinds as well.
    elements_.erase(element);
    if (const ElementKindRules* rules = RulesOf(element->kind)) {
      rules->BindImages(*element, nullptr);
    } else {
      element->image = nullptr;
      element->imageSize = {};
    }
  }
}

void ElementLists::LookUp(gauge::MODULE_VAR& var) const {
  if (var.id != gauge::kNoVariable) var.value = variables_.Lookup(var.id);
}

PixelPoint ElementLists::SizeOf(ElementHeader* root) const {
  // The root is read before the walk, so it must not be null. Both dimensions must be positive for
  // its image to decide the size.
  if (root->imageSize.x > 0 && root->imageSize.y > 0) return root->imageSize;
  PixelPoint size{};
  for (const ElementHeader* element : WalkTreeQuietly(root)) {
    const ElementKindRules* rules = RulesOf(element->kind);
    const PixelPoint extent = rules != nullptr ? rules->Extent(*element) : element->imageSize;
    // Takes the farthest right and bottom edges, starting from 0. Elements at x 10 with width 20
    // and at x 25 with width 3 give max(30, 28) = 30.
    size.x = std::max(size.x, element->position.x + extent.x);
    size.y = std::max(size.y, element->position.y + extent.y);
  }
  return size;
}

void ElementLists::Draw(ElementHeader* root, DrawTarget& target) const {
  for (const ElementHeader* element : WalkTreeQuietly(root)) {
    const Appearance appearance = AppearanceOf(*element);
    // Past this check rules and hosted are both non-null, since AppearanceOf sets drawn only then.
    if (!appearance.drawn) continue;
    appearance.rules->Draw(*element, appearance.hosted->images, appearance.hosted->layout, target);
  }
}

void ElementLists::Describe(ElementHeader* root, std::vector<ElementReport>& into) const {
  for (const ElementHeader* element : WalkTreeQuietly(root)) {
    const Appearance appearance = AppearanceOf(*element);
    ElementReport report;
    report.kind = element->kind;
    report.bitmap = element->resourceId;
    report.position = element->position;
    // Covers only the flag and the failures. An element that lacks its rules, entry or bitmap can
    // therefore report drawn as false with an empty reason.
    report.why = WhyNotShown(appearance.visibility);
    if (appearance.rules != nullptr) appearance.rules->Describe(*element, report);
    report.drawn = appearance.drawn;
    into.push_back(std::move(report));
  }
}

void ElementLists::Problem(std::string text) {
  problems_.Add(std::move(text));
}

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
  // The order matters: CanDraw is called through rules and reads hosted, so both null checks must
  // come first.
  appearance.drawn = appearance.visibility == Visibility::kShown && appearance.rules != nullptr &&
                     appearance.hosted != nullptr &&
                     appearance.rules->CanDraw(element, appearance.hosted->images);
  return appearance;
}

}  // namespace merrow::sim::panel
