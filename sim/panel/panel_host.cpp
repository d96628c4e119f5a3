#include "sim/panel/panel_host.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/cp1252.h"
#include "sim/panel/element_tree.h"
#include "sim/panel/mouse_rects.h"
#include "sim/render/elements.h"

namespace merrow::sim::panel {

using detail::As;
using detail::At;
using detail::CallOr;
using detail::KindName;
using detail::KnownKind;
using detail::NeedleAngle;
using detail::WalkTree;
using detail::WalkTreeQuietly;
using gauge::ElementHeader;
using gauge::ElementKind;
using gauge::PixelPoint;

namespace {

PanelHost* activeHost = nullptr;

constexpr std::int32_t kMaxIconImages = 256;
constexpr std::uint32_t kVarInitialised = 0x1;
constexpr std::uint32_t kGeneratePhase = 0;

std::string ModuleNameOf(const std::string& ansiPath) {
  const std::size_t slash = ansiPath.find_last_of("/\\");
  std::string name = slash == std::string::npos ? ansiPath : ansiPath.substr(slash + 1);
  if (name.size() > 4 && platform::EqualsIgnoringCaseCp1252(name.substr(name.size() - 4), ".gau")) {
    name.resize(name.size() - 4);
  }
  return name;
}

}  // namespace

// The service table the modules call; every service works on the one active host and keeps
// every exception inside fsim's own frames.
struct PanelHost::Services {
  template <typename Work>
  static void Guard(const char* service, Work work) {
    if (activeHost == nullptr) return;
    try {
      work(*activeHost);
    } catch (const std::exception& error) {
      activeHost->Problem(std::string(service) + ": " + error.what());
    } catch (...) {
      activeHost->Problem(std::string(service) + " failed");
    }
  }

  static void MERROW_GAUGE_CALL Query(ElementHeader* root) {
    Guard("element_list_query", [root](PanelHost& host) { host.Elements(root); });
  }
  static void MERROW_GAUGE_CALL Install(ElementHeader* root, gauge::ResourceModule resources) {
    Guard("element_list_install",
          [root, resources](PanelHost& host) { host.InstallElements(root, resources); });
  }
  static void MERROW_GAUGE_CALL Initialize(ElementHeader* root) {
    Guard("element_list_initialize", [root](PanelHost& host) { host.InitializeElements(root); });
  }
  static void MERROW_GAUGE_CALL Update(ElementHeader* root) {
    Guard("element_list_update", [root](PanelHost& host) { host.UpdateElements(root); });
  }
  static void MERROW_GAUGE_CALL Generate(ElementHeader* root, std::uint32_t) {
    Guard("element_list_generate", [root](PanelHost& host) { host.LayOutElements(root); });
  }
  static void MERROW_GAUGE_CALL Plot(ElementHeader* root) {
    Guard("element_list_plot", [root](PanelHost& host) { host.LayOutElements(root); });
  }
  static void MERROW_GAUGE_CALL Kill(ElementHeader* root) {
    Guard("element_list_kill", [root](PanelHost& host) { host.KillElements(root); });
  }
  static void MERROW_GAUGE_CALL MouseInstall(gauge::MOUSERECT* rects, gauge::GaugeHeader* header,
                                             PixelPoint*) {
    Guard("mouse_list_install",
          [rects, header](PanelHost& host) { host.InstallMouse(rects, header); });
  }
  static void MERROW_GAUGE_CALL MouseRegister(gauge::MOUSERECT* rects, gauge::GaugeHeader* header) {
    Guard("mouse_list_register",
          [rects, header](PanelHost& host) { host.RegisterMouse(rects, header, true); });
  }
  static void MERROW_GAUGE_CALL MouseUnregister(gauge::MOUSERECT* rects,
                                                gauge::GaugeHeader* header) {
    Guard("mouse_list_unregister",
          [rects, header](PanelHost& host) { host.RegisterMouse(rects, header, false); });
  }
  static void MERROW_GAUGE_CALL TriggerKeyEvent(std::uint32_t eventId, std::uint32_t value) {
    Guard("trigger_key_event",
          [eventId, value](PanelHost& host) { host.keyEvents_.Trigger(eventId, value); });
  }
  static void MERROW_GAUGE_CALL InitializeVar(gauge::MODULE_VAR* var) {
    Guard("initialize_var", [var](PanelHost& host) {
      if (var == nullptr) return host.Problem("initialize_var on no variable");
      host.LookUp(*var);
      var->hostFlags |= kVarInitialised;
    });
  }
  static void MERROW_GAUGE_CALL LookupVar(gauge::MODULE_VAR* var) {
    Guard("lookup_var", [var](PanelHost& host) {
      if (var == nullptr) return host.Problem("lookup_var on no variable");
      host.LookUp(*var);
    });
  }

  static gauge::PanelServices* Table() {
    static gauge::PanelServices table = [] {
      gauge::PanelServices t;
      t.element_list_query = Query;
      t.element_list_install = Install;
      t.element_list_initialize = Initialize;
      t.element_list_update = Update;
      t.element_list_generate = Generate;
      t.element_list_plot = Plot;
      t.element_list_kill = Kill;
      t.mouse_list_install = MouseInstall;
      t.mouse_list_register = MouseRegister;
      t.mouse_list_unregister = MouseUnregister;
      t.trigger_key_event = TriggerKeyEvent;
      t.initialize_var = InitializeVar;
      t.lookup_var = LookupVar;
      return t;
    }();
    return &table;
  }
};

PanelHost::PanelHost(SimState& state, platform::Resources& resources, render::TextRasterizer& fonts)
    : resources_(resources), fonts_(fonts), variables_(state) {
  if (activeHost != nullptr) throw std::logic_error("only one panel host can run at a time");
  activeHost = this;
}

PanelHost::~PanelHost() {
  while (!modules_.empty()) {
    Detach(*modules_.back());
    modules_.pop_back();
  }
  activeHost = nullptr;
}

PlacedModule PanelHost::Load(const std::string& ansiPath, std::optional<PixelPoint> place) {
  const std::string name = ModuleNameOf(ansiPath);
  if (name.empty()) throw PanelError("\"" + ansiPath + "\" names no module file");
  if (Find(name) != nullptr) throw PanelError("a module named " + name + " is loaded already");
  std::unique_ptr<platform::LoadedModule> library;
  try {
    library = platform::LoadModule(ansiPath);
  } catch (const platform::ModuleLoadError& error) {
    throw PanelError(error.what());
  }
  auto* linkage = static_cast<gauge::GaugeLinkage*>(library->Export("Linkage"));
  auto* imports = static_cast<gauge::GaugeImportTable*>(library->Export("ImportTable"));
  if (linkage == nullptr) throw PanelError(name + " exports no Linkage");
  if (imports == nullptr) throw PanelError(name + " exports no ImportTable");
  void* resourceModule = library->handle();
  return Attach(name, std::move(library), *linkage, *imports, resourceModule, place);
}

PlacedModule PanelHost::Attach(const std::string& name,
                               std::unique_ptr<platform::LoadedModule> library,
                               gauge::GaugeLinkage& linkage, gauge::GaugeImportTable& imports,
                               void* resourceModule, std::optional<PixelPoint> place) {
  if (Find(name) != nullptr) throw PanelError("a module named " + name + " is loaded already");
  if (linkage.moduleId != gauge::kLinkageModuleId) {
    throw PanelError(name + ": its Linkage has the module id " + std::to_string(linkage.moduleId) +
                     ", not 19 (0x13)");
  }
  gauge::ImportEntry* panels = nullptr;
  if (imports.panels.id == gauge::kPanelsImportId) {
    panels = &imports.panels;
  } else if (imports.panels.id != 0 && imports.end.id == gauge::kPanelsImportId) {
    panels = &imports.end;
  }
  if (panels == nullptr) throw PanelError(name + ": its ImportTable asks for no panel services");

  auto module = std::make_unique<HostedModule>();
  module->name = name;
  module->library = std::move(library);
  module->linkage = &linkage;
  module->resourceModule = resourceModule;
  for (gauge::GaugeHeader* header : linkage.gauges) {
    if (header == nullptr) break;
    if (header->version != gauge::kGaugeHeaderVersion) {
      throw PanelError(name + ": a gauge header has the version " +
                       std::to_string(header->version) + ", not 0x262");
    }
    if (header->elementList == nullptr || header->elementList[0] == nullptr) {
      throw PanelError(name + ": a gauge has no element list");
    }
    module->gauges.push_back({header, header->elementList[0], nullptr, false});
  }
  if (module->gauges.empty()) throw PanelError(name + ": its Linkage lists no gauge");

  module->panels = panels;
  panels->services = Services::Table();
  modules_.push_back(std::move(module));
  HostedModule& hosted = *modules_.back();
  problems_.clear();
  try {
    if (linkage.moduleInit != nullptr) linkage.moduleInit();
    for (const HostedGauge& gauge : hosted.gauges) {
      if (gauge.header->query != nullptr) gauge.header->query();
      if (gauge.header->install != nullptr) gauge.header->install(resourceModule);
      if (gauge.header->initialize != nullptr) gauge.header->initialize();
    }
  } catch (const std::exception& error) {
    Problem(std::string("its routines failed: ") + error.what());
  }
  if (!problems_.empty()) {
    std::string text = name + ": " + problems_.front();
    for (std::size_t i = 1; i < problems_.size(); ++i) text += "; " + problems_[i];
    Detach(hosted);
    modules_.pop_back();
    throw PanelError(text);
  }

  PlacedModule placed{
      name,
      hosted.gauges.front().header->name != nullptr ? hosted.gauges.front().header->name : "",
      {},
      {}};
  for (const HostedGauge& gauge : hosted.gauges) {
    const PixelPoint size = SizeOf(gauge);
    placed.size = {std::max(placed.size.x, size.x), std::max(placed.size.y, size.y)};
  }
  if (place) {
    hosted.place = *place;
  } else {
    std::int32_t right = 0;
    for (const auto& other : modules_) {
      if (other.get() == &hosted) continue;
      for (const HostedGauge& gauge : other->gauges) {
        right = std::max(right, other->place.x + SizeOf(gauge).x);
      }
    }
    hosted.place = {right, 0};
  }
  placed.place = hosted.place;
  return placed;
}

void PanelHost::Detach(HostedModule& module) {
  for (HostedGauge& gauge : module.gauges) {
    if (gauge.header->kill != nullptr) gauge.header->kill();
    KillElements(gauge.root);  // whatever the module's kill left loaded
  }
  if (module.linkage->moduleDeinit != nullptr) module.linkage->moduleDeinit();
  module.panels->services = nullptr;
}

void PanelHost::Update(int cycles) {
  problems_.clear();
  for (int cycle = 0; cycle < cycles; ++cycle) {
    variables_.SetNumber(kTickCounterToken, variables_.Get(kTickCounterToken).number + 1);
    for (const auto& module : modules_) {
      for (const HostedGauge& gauge : module->gauges) {
        if (gauge.header->update != nullptr) gauge.header->update();
        if (gauge.header->generate != nullptr) gauge.header->generate(kGeneratePhase);
        if (gauge.header->draw != nullptr) gauge.header->draw();
      }
    }
    if (!problems_.empty()) break;
  }
  if (!problems_.empty()) throw PanelError(problems_.front());
}

void PanelHost::InstallElements(ElementHeader* root, void* resourceModule) {
  for (ElementHeader* element : Elements(root)) {
    if (!KnownKind(element->kind)) {
      Problem("an element has the unknown kind " +
              std::to_string(static_cast<std::int32_t>(element->kind)));
      continue;
    }
    if (element->nextElements != nullptr) {
      for (std::size_t i = 0; element->nextElements[i] != nullptr; ++i) {
        element->nextElements[i]->parent = element;
      }
    }
    ElementImages images;
    const char* kind = KindName(element->kind);
    switch (element->kind) {
      case ElementKind::kStatic:
      case ElementKind::kNeedle:
      case ElementKind::kSlider:
        if (element->resourceId != gauge::kNoResource) {
          render::PaletteBitmap bitmap;
          if (LoadImage(element->resourceId, resourceModule, kind, bitmap)) {
            images.images.push_back(std::move(bitmap));
          }
        }
        break;
      case ElementKind::kString:
        break;
      case ElementKind::kIcon: {
        const std::int32_t count = As<gauge::IconElement>(*element).imageCount;
        if (count < 1 || count > kMaxIconImages) {
          Problem("an icon element has " + std::to_string(count) + " images");
          break;
        }
        for (std::int32_t i = 0; i < count; ++i) {
          render::PaletteBitmap bitmap;
          if (!LoadImage(element->resourceId + i, resourceModule, kind, bitmap)) break;
          images.images.push_back(std::move(bitmap));
        }
        break;
      }
      case ElementKind::kMovingImage: {
        render::PaletteBitmap strip;
        render::PaletteBitmap window;
        const auto& moving = As<gauge::MovingImageElement>(*element);
        if (LoadImage(element->resourceId, resourceModule, "moving image strip", strip) &&
            LoadImage(moving.windowResourceId, resourceModule, "moving image window", window)) {
          images.images.push_back(std::move(strip));
          images.window = std::move(window);
        }
        break;
      }
    }
    ElementImages& kept = images_[element] = std::move(images);
    element->image = kept.images.empty() ? nullptr : &kept.images[0];
    element->imageSize = kept.images.empty()
                             ? PixelPoint{}
                             : PixelPoint{kept.images[0].width(), kept.images[0].height()};
    if (element->kind == ElementKind::kMovingImage) {
      auto& moving = As<gauge::MovingImageElement>(*element);
      moving.windowImage = kept.window ? &*kept.window : nullptr;
      moving.windowSize =
          kept.window ? PixelPoint{kept.window->width(), kept.window->height()} : PixelPoint{};
    }
  }
}

bool PanelHost::LoadImage(std::int32_t resourceId, void* resourceModule, const char* role,
                          render::PaletteBitmap& into) {
  if (resourceId < 0 || resourceId > 0xFFFF) {
    Problem(std::string("the ") + role + " element has the bitmap id " +
            std::to_string(resourceId));
    return false;
  }
  const auto bytes =
      platform::LoadResourceBytes(resources_, resourceModule, platform::kBitmapResourceType,
                                  static_cast<std::uint16_t>(resourceId));
  if (bytes.empty()) {
    Problem("bitmap " + std::to_string(resourceId) + " of the " + role +
            " element is not in the module's resources");
    return false;
  }
  try {
    into = render::DecodeBitmap(bytes);
  } catch (const render::BitmapError& error) {
    Problem("bitmap " + std::to_string(resourceId) + " of the " + role +
            " element: " + error.what());
    return false;
  }
  return true;
}

void PanelHost::InitializeElements(ElementHeader* root) {
  for (ElementHeader* element : Elements(root)) {
    switch (element->kind) {
      case ElementKind::kNeedle:
        LookUp(As<gauge::NeedleElement>(*element).sourceVar);
        break;
      case ElementKind::kString:
        for (gauge::MODULE_VAR& var : As<gauge::StringElement>(*element).sourceVars) LookUp(var);
        break;
      case ElementKind::kSlider:
        LookUp(As<gauge::SliderElement>(*element).sourceVarX);
        LookUp(As<gauge::SliderElement>(*element).sourceVarY);
        break;
      case ElementKind::kIcon:
        LookUp(As<gauge::IconElement>(*element).sourceVar);
        break;
      case ElementKind::kMovingImage:
        LookUp(As<gauge::MovingImageElement>(*element).sourceVarX);
        LookUp(As<gauge::MovingImageElement>(*element).sourceVarY);
        break;
      case ElementKind::kStatic:
        break;
    }
  }
}

void PanelHost::UpdateElements(ElementHeader* root) {
  // Sliders and moving images: a variable and a callback on each axis.
  const auto updateBothAxes = [this](auto& twoAxes) {
    LookUp(twoAxes.sourceVarX);
    LookUp(twoAxes.sourceVarY);
    twoAxes.previousValueX = twoAxes.valueX;
    twoAxes.previousValueY = twoAxes.valueY;
    twoAxes.valueX = CallOr(twoAxes.callbackX, twoAxes.sourceVarX);
    twoAxes.valueY = CallOr(twoAxes.callbackY, twoAxes.sourceVarY);
  };
  for (ElementHeader* element : Elements(root)) {
    switch (element->kind) {
      case ElementKind::kStatic:
        break;
      case ElementKind::kNeedle: {
        auto& needle = As<gauge::NeedleElement>(*element);
        LookUp(needle.sourceVar);
        double value = CallOr(needle.callback, needle.sourceVar);
        if (needle.minValue < needle.maxValue) {
          value = std::clamp(value, needle.minValue, needle.maxValue);
        }
        needle.previousValue = needle.value;
        needle.value = value;
        double angle = NeedleAngle(needle, value);
        if (needle.maxDegreesPerUpdate > 0) {
          angle = needle.angleDegrees + std::clamp(angle - needle.angleDegrees,
                                                   -needle.maxDegreesPerUpdate,
                                                   needle.maxDegreesPerUpdate);
        }
        needle.previousAngleDegrees = needle.angleDegrees;
        needle.angleDegrees = angle;
        break;
      }
      case ElementKind::kString: {
        auto& string = As<gauge::StringElement>(*element);
        for (gauge::MODULE_VAR& var : string.sourceVars) LookUp(var);
        if (string.callback != nullptr) string.value = string.callback(&string.sourceVars[0]);
        break;
      }
      case ElementKind::kSlider:
        updateBothAxes(As<gauge::SliderElement>(*element));
        break;
      case ElementKind::kIcon: {
        auto& icon = As<gauge::IconElement>(*element);
        LookUp(icon.sourceVar);
        icon.previousValue = icon.value;
        if (icon.callback != nullptr) {
          icon.value = icon.callback(&icon.sourceVar);
        } else if (icon.sourceVar.id != gauge::kNoVariable) {
          icon.value = icon.sourceVar.value.number;
        }
        break;
      }
      case ElementKind::kMovingImage:
        updateBothAxes(As<gauge::MovingImageElement>(*element));
        break;
    }
  }
}

void PanelHost::LayOutElements(ElementHeader* root) {
  for (ElementHeader* element : Elements(root)) {
    const ElementImages* images = ImagesOf(element);
    const render::Point at = At({}, element->position);
    render::Point drawn = at;
    switch (element->kind) {
      case ElementKind::kNeedle: {
        const auto& needle = As<gauge::NeedleElement>(*element);
        drawn = {at.x - needle.pivot.x, at.y - needle.pivot.y};
        break;
      }
      case ElementKind::kSlider: {
        const auto& slider = As<gauge::SliderElement>(*element);
        drawn =
            render::SliderTopLeft(at, slider.valueX, slider.scaleX, slider.valueY, slider.scaleY);
        break;
      }
      case ElementKind::kMovingImage: {
        auto& moving = As<gauge::MovingImageElement>(*element);
        if (images != nullptr && !images->images.empty() && images->window) {
          const render::Point offset = render::MovingImageOffset(
              images->images[0], *images->window, moving.valueX, {moving.minX, moving.maxX},
              moving.valueY, {moving.minY, moving.maxY});
          moving.stripOffset = {offset.x, offset.y};
        }
        break;
      }
      default:
        break;
    }
    element->drawnPosition = {drawn.x, drawn.y};
  }
}

void PanelHost::KillElements(ElementHeader* root) {
  for (ElementHeader* element : Elements(root)) {
    images_.erase(element);
    element->image = nullptr;
    element->imageSize = {};
    if (element->kind == ElementKind::kMovingImage) {
      auto& moving = As<gauge::MovingImageElement>(*element);
      moving.windowImage = nullptr;
      moving.windowSize = {};
    }
  }
}

void PanelHost::InstallMouse(gauge::MOUSERECT* rects, gauge::GaugeHeader* header) {
  HostedGauge* gauge = GaugeOf(header);
  if (gauge == nullptr) return Problem("mouse_list_install for a gauge the host does not hold");
  const std::string problem = MouseRectsProblem(rects);
  if (!problem.empty()) return Problem(problem);
  gauge->mouseRects = rects;
}

void PanelHost::RegisterMouse(gauge::MOUSERECT* rects, gauge::GaugeHeader* header,
                              bool registered) {
  HostedGauge* gauge = GaugeOf(header);
  if (gauge == nullptr) return Problem("a mouse list of a gauge the host does not hold");
  if (registered) {
    const std::string problem = MouseRectsProblem(rects);
    if (!problem.empty()) return Problem(problem);
    gauge->mouseRects = rects;
  }
  gauge->mouseRegistered = registered;
}

void PanelHost::LookUp(gauge::MODULE_VAR& var) const {
  if (var.id != gauge::kNoVariable) var.value = variables_.Lookup(var.id);
}

void PanelHost::Problem(std::string text) {
  if (std::find(problems_.begin(), problems_.end(), text) == problems_.end()) {
    problems_.push_back(std::move(text));
  }
}

std::vector<ElementHeader*> PanelHost::Elements(ElementHeader* root) {
  std::string problem;
  std::vector<ElementHeader*> elements = WalkTree(root, problem);
  if (!problem.empty()) Problem(problem);
  return elements;
}

const PanelHost::ElementImages* PanelHost::ImagesOf(const ElementHeader* element) const {
  const auto found = images_.find(element);
  return found == images_.end() ? nullptr : &found->second;
}

PanelHost::HostedGauge* PanelHost::GaugeOf(const gauge::GaugeHeader* header) {
  for (const auto& module : modules_) {
    for (HostedGauge& gauge : module->gauges) {
      if (gauge.header == header) return &gauge;
    }
  }
  return nullptr;
}

PanelHost::HostedModule* PanelHost::Find(std::string_view moduleName) const {
  for (const auto& module : modules_) {
    if (platform::EqualsIgnoringCaseCp1252(module->name, moduleName)) return module.get();
  }
  return nullptr;
}

PixelPoint PanelHost::SizeOf(const HostedGauge& gauge) const {
  if (gauge.root->imageSize.x > 0 && gauge.root->imageSize.y > 0) return gauge.root->imageSize;
  // A root without an image: as far as its elements reach.
  PixelPoint size{};
  for (const ElementHeader* element : WalkTreeQuietly(gauge.root)) {
    PixelPoint extent = element->imageSize;
    if (element->kind == ElementKind::kString) extent = As<gauge::StringElement>(*element).size;
    size.x = std::max(size.x, element->position.x + extent.x);
    size.y = std::max(size.y, element->position.y + extent.y);
  }
  return size;
}

}  // namespace merrow::sim::panel
