/*
 * Keeps the loaded gauge modules and runs their routines, while the services those routines call
 * come back into the same object through the private overrides at the end. Load checks a module
 * and Attach registers it and runs its start-up routines; Update, Mouse and Render then work over
 * the list of modules in load order, and Detach undoes Attach. Errors met while module code runs
 * are gathered in problems_ and thrown as PanelError only after that code has returned. Around
 * module code, EnterModule takes a snapshot of the fields the host owns and LeaveModule compares
 * them, with running_ telling whose code it was.
 */
#include "sim/panel/panel_host.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "platform/cp1252.h"
#include "sim/panel/element_tree.h"
#include "sim/panel/module_precision.h"
#include "sim/panel/mouse_rects.h"

namespace merrow::sim::panel {

using gauge::ElementHeader;
using gauge::PixelPoint;

namespace {

constexpr std::uint32_t kGeneratePhase = 0;
constexpr float kUnscaled = 1.0F;

// The scaled value, truncated as the host converts it back to whole pixels.
std::int32_t Scaled(std::int32_t value, float scale) {
  // The cast drops the fraction towards zero: 15 at scale 1.5 gives 22, and -15 gives -22. A
  // double holds every 32-bit integer exactly, so scale 1 changes nothing.
  return static_cast<std::int32_t>(static_cast<double>(value) * static_cast<double>(scale));
}

}  // namespace

// elements_ keeps working with variables_, failures_ and problems_, which the class declares
// before it; that order has to stay.
PanelHost::PanelHost(SimState& state, platform::Resources& resources, render::TextRasterizer& fonts,
                     platform::ModuleLoader& loader)
    : fonts_(fonts),
      loader_(loader),
      variables_(state),
      elements_(resources, variables_, failures_, problems_),
      binding_(*this) {
  // Set only after every member was built: if the constructor of a second host throws, the
  // boundary of the first stays in place.
  CurrentModuleBoundary() = this;
}

// Modules go in the reverse of their load order. Each is detached before its entry is removed,
// because its kill and deinit routines need the library still loaded, and the boundary is cleared
// only when no module code is left to run.
PanelHost::~PanelHost() {
  while (!modules_.empty()) {
    Detach(*modules_.back());
    modules_.pop_back();
  }
  CurrentModuleBoundary() = nullptr;
}

PlacedModule PanelHost::Load(const std::string& ansiPath, std::optional<PixelPoint> place,
                             const std::optional<std::string>& gaugeName) {
  const std::string name = ModuleNameOf(ansiPath);
  if (name.empty()) throw PanelError("\"" + ansiPath + "\" names no module file");
  // Checked before the loader is asked, so a repeated name never loads a second library.
  if (Find(name) != nullptr) throw PanelError("a module named " + name + " is loaded already");
  std::unique_ptr<platform::LoadedModule> library;
  try {
    library = loader_.Load(ansiPath);
  } catch (const platform::ModuleLoadError& error) {
    throw PanelError(error.what());
  }
  const ModuleContract contract = ReadModuleContract(name, *library);
  if (gaugeName) {
    std::string names;
    for (const gauge::GaugeHeader* header : contract.gauges) {
      // A gauge without a name counts as "", both in the comparison and in the list for the error.
      const std::string own = header->name != nullptr ? header->name : "";
      // The gauge name only decides whether the module is accepted: Attach takes in all its
      // gauges, not just this one.
      if (own == *gaugeName) return Attach(name, std::move(library), contract, place);
      names += (names.empty() ? "\"" : ", \"") + own + "\"";
    }
    throw PanelError(name + " has no gauge named \"" + *gaugeName + "\" (its gauges: " + names +
                     ")");
  }
  return Attach(name, std::move(library), contract, place);
}

// Registers the module first and runs its code afterwards, because a service called from that code
// finds its gauge through modules_. A failure after that point has to take the entry out again.
PlacedModule PanelHost::Attach(const std::string& name,
                               std::unique_ptr<platform::LoadedModule> library,
                               const ModuleContract& contract, std::optional<PixelPoint> place) {
  auto module = std::make_unique<HostedModule>();
  module->name = name;
  // Read before the next line moves library away and leaves it null.
  module->resourceModule = library->handle();
  module->library = std::move(library);
  module->contract = contract;
  for (gauge::GaugeHeader* header : contract.gauges) {
    module->gauges.push_back({header, header->elementList[0], nullptr, false});
  }
  // The table must be in place before moduleInit, the first module code to run.
  contract.panels->services = ServiceBinding::Table();
  modules_.push_back(std::move(module));
  HostedModule& hosted = *modules_.back();
  if (place) {
    hosted.place = *place;
  } else {
    // The right edge of the widest reach so far: with a module at x 100 whose gauge is 80 wide,
    // the new one goes to 180, 0. On an empty panel it goes to 0, 0.
    std::int32_t right = 0;
    for (const auto& other : modules_) {
      if (other.get() == &hosted) continue;
      for (const HostedGauge& gauge : other->gauges) {
        right = std::max(right, other->place.x + SizeOf(gauge).x);
      }
    }
    hosted.place = {right, 0};
  }
  // What the host writes into a gauge's header when it loads it.
  for (const HostedGauge& gauge : hosted.gauges) {
    gauge.header->scaleX = kUnscaled;
    gauge.header->scaleY = kUnscaled;
    gauge.header->window = &frame_;
    gauge.header->panel = &hosted;
    gauge.header->place = hosted.place;
  }
  gauge::GaugeLinkage& linkage = *contract.linkage;
  // Drops what an earlier call left, so that the test below sees only this module's problems.
  problems_.Clear();
  running_ = &hosted;
  try {
    // Lives until the end of the try block, so the check of the host's fields falls before
    // running_ is cleared and before problems_ is read.
    const ModuleCall call;
    if (linkage.moduleInit != nullptr) linkage.moduleInit();
    for (const HostedGauge& gauge : hosted.gauges) {
      if (gauge.header->query != nullptr) gauge.header->query();
      if (gauge.header->install != nullptr) gauge.header->install(hosted.resourceModule);
      if (gauge.header->initialize != nullptr) gauge.header->initialize();
    }
  } catch (const std::exception& error) {
    // An exception is turned into a problem, so it takes the same way out as the others.
    Problem(std::string("its routines failed: ") + error.what());
  }
  running_ = nullptr;
  if (!problems_.empty()) {
    const std::vector<std::string>& problems = problems_.all();
    std::string text = name + ": " + problems.front();
    for (std::size_t i = 1; i < problems.size(); ++i) text += "; " + problems[i];
    // Start-up may have got only part of the way, yet kill and deinit still run. The new module is
    // the last entry, so pop_back removes the right one.
    Detach(hosted);
    modules_.pop_back();
    throw PanelError(text);
  }

  PlacedModule placed{
      name,
      hosted.gauges.front().header->name != nullptr ? hosted.gauges.front().header->name : "",
      hosted.place,
      {}};
  for (const HostedGauge& gauge : hosted.gauges) {
    // Width and height are taken separately: gauges of 80 by 40 and 60 by 90 give 80 by 90.
    const PixelPoint size = SizeOf(gauge);
    placed.size = {std::max(placed.size.x, size.x), std::max(placed.size.y, size.y)};
  }
  return placed;
}

void PanelHost::Detach(HostedModule& module) {
  // A module on its way out is not checked any more.
  watching_ = false;
  running_ = &module;
  for (HostedGauge& gauge : module.gauges) {
    {
      // The inner block ends the module call before the host itself releases the elements.
      const ModuleCall call;
      if (gauge.header->kill != nullptr) gauge.header->kill();
    }
    elements_.Kill(gauge.root);  // whatever the module's kill left loaded
  }
  {
    const ModuleCall call;
    if (module.contract.linkage->moduleDeinit != nullptr) module.contract.linkage->moduleDeinit();
  }
  // Only now, since kill and moduleDeinit may still call services.
  module.contract.panels->services = nullptr;
  running_ = nullptr;
  watching_ = true;
}

// Works through the whole list before it throws, so no faulty module stays loaded behind the first
// one named. It must not be called from within a loop over modules_, as it erases entries.
void PanelHost::RefuseFaultyModules() {
  std::string text;
  for (auto it = modules_.begin(); it != modules_.end();) {
    HostedModule& module = **it;
    if (module.fault.empty()) {
      ++it;
      continue;
    }
    // Composed before Detach and erase, after which the module's name and fault are gone.
    if (text.empty()) text = module.name + " is refused: " + module.fault;
    Detach(module);
    it = modules_.erase(it);
  }
  if (!text.empty()) throw PanelError(text);
}

void PanelHost::CollectHostFields(HostedModule& module) {
  module.hostFields.clear();
  gauge::ImportEntry& panels = *module.contract.panels;
  module.hostFields.push_back({reinterpret_cast<const std::byte*>(&panels.services),
                               sizeof panels.services, "its ImportTable's panel link"});
  for (const HostedGauge& gauge : module.gauges) {
    AddHostFields(*gauge.header, module.hostFields);
    // Counts the elements of one gauge and starts again at 0 for the next.
    std::size_t index = 0;
    for (const ElementHeader* element : WalkTreeQuietly(gauge.root)) {
      AddHostFields(*element, index++, module.hostFields);
    }
  }
  module.hostFieldsStale = false;
}

// Covers all modules, not just the one about to run, because module code can reach the records of
// another. A stale field list is rebuilt first, so that list and snapshot match when LeaveModule
// compares them.
void PanelHost::EnterModule() {
  if (!watching_) return;
  for (const auto& module : modules_) {
    if (module->hostFieldsStale) CollectHostFields(*module);
    TakeSnapshot(module->hostFields, module->snapshot);
  }
}

void PanelHost::LeaveModule() {
  if (!watching_) return;
  for (const auto& module : modules_) {
    // The first fault stands; later changes neither replace it nor add another problem.
    if (!module->fault.empty()) continue;
    const HostField* changed = FirstChanged(module->hostFields, module->snapshot);
    if (changed == nullptr) continue;
    const std::string who = running_ != nullptr ? running_->name : module->name;
    module->fault = who + " wrote " + changed->name + ", a field the host owns";
    Problem(module->fault);
  }
}

void PanelHost::Update(int cycles) {
  problems_.Clear();
  for (int cycle = 0; cycle < cycles; ++cycle) {
    // Advanced before the gauges run, so all of them see the same new tick within a cycle.
    variables_.SetNumber(kTickCounterToken, variables_.Get(kTickCounterToken).number + 1);
    for (const auto& module : modules_) {
      for (const HostedGauge& gauge : module->gauges) {
        running_ = module.get();
        const ModuleCall call;
        if (gauge.header->update != nullptr) gauge.header->update();
        if (gauge.header->generate != nullptr) gauge.header->generate(kGeneratePhase);
        if (gauge.header->draw != nullptr) gauge.header->draw();
      }
    }
    running_ = nullptr;
    if (cycleObserver_) cycleObserver_();
    // A problem stops the run only at the end of a cycle: the remaining gauges and the observer
    // still get their turn in it.
    if (!problems_.empty()) break;
  }
  // Comes first because a fault is also in problems_: throwing from there at once would leave the
  // faulty module loaded.
  RefuseFaultyModules();
  ThrowFirstProblem();
}

MouseResult PanelHost::Mouse(std::string_view moduleName, MouseAction action, PixelPoint point,
                             int repeats) {
  HostedModule* module = Find(moduleName);
  if (module == nullptr) {
    throw PanelError("no module named " + std::string(moduleName) + " is loaded");
  }
  problems_.Clear();
  MouseResult result;
  for (const HostedGauge& gauge : module->gauges) {
    // Both are needed: InstallMouse sets the list alone, and RegisterMouse switches it on.
    if (!gauge.mouseRegistered || gauge.mouseRects == nullptr) continue;
    const MouseHit hit = HitTest(gauge.mouseRects, point, SizeOf(gauge));
    // A rectangle can give a cursor without taking the press, so the cursor is kept while the
    // search goes on. The first gauge with a child hit ends it.
    if (hit.cursor != gauge::MouseCursor::kNone) result.cursor = hit.cursor;
    if (hit.child == nullptr) continue;
    result.hit = true;
    const gauge::MOUSERECT child = *hit.child;  // the module's function may change its list
    running_ = module;
    result.events += DispatchMouse(child, hit.relative, action, repeats, keyEvents_);
    running_ = nullptr;
    break;
  }
  RefuseFaultyModules();
  ThrowFirstProblem();
  return result;
}

gauge::MouseCursor PanelHost::CursorAt(std::string_view moduleName, PixelPoint point) const {
  const HostedModule* module = Find(moduleName);
  if (module == nullptr) {
    throw PanelError("no module named " + std::string(moduleName) + " is loaded");
  }
  for (const HostedGauge& gauge : module->gauges) {
    if (!gauge.mouseRegistered || gauge.mouseRects == nullptr) continue;
    const MouseHit hit = HitTest(gauge.mouseRects, point, SizeOf(gauge));
    // The first gauge that gives a cursor decides.
    if (hit.cursor != gauge::MouseCursor::kNone) return hit.cursor;
  }
  return gauge::MouseCursor::kNone;
}

std::vector<PlacedModule> PanelHost::Placed() const {
  std::vector<PlacedModule> placed;
  for (const auto& module : modules_) {
    if (module->gauges.empty()) continue;
    const gauge::GaugeHeader& first = *module->gauges.front().header;
    PlacedModule entry{module->name, first.name != nullptr ? first.name : "", module->place, {}};
    for (const HostedGauge& gauge : module->gauges) {
      const PixelPoint size = SizeOf(gauge);
      entry.size = {std::max(entry.size.x, size.x), std::max(entry.size.y, size.y)};
    }
    placed.push_back(std::move(entry));
  }
  return placed;
}

// Works out the canvas size before drawing. A single gauge of 80 by 40 at 10, 5 reaches to 90 by
// 45; adding the left margin of 10 and the top margin of 5 gives 100 by 50. With no modules the
// canvas is 1 by 1.
const render::Canvas& PanelHost::Render() {
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::optional<std::int32_t> left;
  std::optional<std::int32_t> top;
  for (const auto& module : modules_) {
    // The first module has nothing to compare with, so it is compared with itself.
    left = std::min(left.value_or(module->place.x), module->place.x);
    top = std::min(top.value_or(module->place.y), module->place.y);
    for (const HostedGauge& gauge : module->gauges) {
      const PixelPoint size = SizeOf(gauge);
      width = std::max(width, module->place.x + size.x);
      height = std::max(height, module->place.y + size.y);
    }
  }
  // A module placed left of 0 gives no margin, rather than a negative one that would cut the
  // canvas.
  width += std::max(left.value_or(0), 0);
  height += std::max(top.value_or(0), 0);
  // The same canvas object is reused because the gauge headers hold its address.
  frame_.Reset(width, height, kPanelColour);
  // Modules loaded later are drawn over earlier ones where they overlap.
  for (const auto& module : modules_) {
    DrawTarget target{frame_, fonts_, {module->place.x, module->place.y}};
    for (const HostedGauge& gauge : module->gauges) elements_.Draw(gauge.root, target);
  }
  return frame_;
}

std::vector<ModuleReport> PanelHost::Report() const {
  std::vector<ModuleReport> reports;
  // Looking each module up by name finds the same one again, since Load refuses repeated names.
  for (const auto& module : modules_) reports.push_back(Report(module->name));
  return reports;
}

ModuleReport PanelHost::Report(std::string_view moduleName) const {
  const HostedModule* module = Find(moduleName);
  if (module == nullptr) {
    throw PanelError("no module named " + std::string(moduleName) + " is loaded");
  }
  ModuleReport report{module->name, {}};
  for (const HostedGauge& gauge : module->gauges) elements_.Describe(gauge.root, report.elements);
  return report;
}

// Compares addresses, not names, and gives null for a header that belongs to no loaded module.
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
    // Load uses this lookup too, so two names that differ only in case count as the same module.
    if (platform::EqualsIgnoringCaseCp1252(module->name, moduleName)) return module.get();
  }
  return nullptr;
}

PixelPoint PanelHost::SizeOf(const HostedGauge& gauge) const {
  return elements_.SizeOf(gauge.root);
}

void PanelHost::ThrowFirstProblem() const {
  if (!problems_.empty()) throw PanelError(problems_.all().front());
}

void PanelHost::QueryElements(ElementHeader* root) {
  elements_.Query(root);
}
void PanelHost::InstallElements(ElementHeader* root, void* resourceModule) {
  elements_.Install(root, resourceModule);
  // Installing writes new host fields, such as text buffers, so the module's list is collected
  // again before the next snapshot.
  if (running_ != nullptr) running_->hostFieldsStale = true;
}
void PanelHost::InitializeElements(ElementHeader* root) {
  elements_.Initialize(root);
}
void PanelHost::UpdateElements(ElementHeader* root) {
  elements_.Update(root);
}
void PanelHost::LayOutElements(ElementHeader* root) {
  elements_.LayOut(root);
}
void PanelHost::KillElements(ElementHeader* root) {
  elements_.Kill(root);
}

// As the host does: the first rectangle takes the pixel size, every other box is scaled by the
// header's scales, in place.
void PanelHost::InstallMouse(gauge::MOUSERECT* rects, gauge::GaugeHeader* header,
                             const PixelPoint* pixelSize) {
  HostedGauge* gauge = GaugeOf(header);
  if (gauge == nullptr) return Problem("mouse_list_install for a gauge the host does not hold");
  // Checked before anything is written: the loop below has no other stop than the end-of-list
  // entry.
  const std::string problem = MouseRectsProblem(rects);
  if (!problem.empty()) return Problem(problem);
  if (pixelSize == nullptr) return Problem("mouse_list_install without a pixel size");
  rects[0].box.width = pixelSize->x;
  rects[0].box.height = pixelSize->y;
  // The boxes are changed in the module's own list, so with a scale other than 1 a second install
  // of the same list would scale them again.
  for (gauge::MOUSERECT* rect = rects + 1; rect->type != gauge::MouseRectType::kEndOfList; ++rect) {
    rect->box = {Scaled(rect->box.x, header->scaleX), Scaled(rect->box.y, header->scaleY),
                 Scaled(rect->box.width, header->scaleX), Scaled(rect->box.height, header->scaleY)};
  }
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
  // Unregistering only clears the flag: rects is not looked at, and the stored list stays.
  gauge->mouseRegistered = registered;
}

void PanelHost::TriggerKeyEvent(std::uint32_t eventId, std::uint32_t value) {
  keyEvents_.Trigger(eventId, value);
}

void PanelHost::InitializeVar(gauge::MODULE_VAR& var) {
  elements_.InitializeVar(var);
}

void PanelHost::LookUpVar(gauge::MODULE_VAR& var) {
  elements_.LookUp(var);
}

void PanelHost::Problem(std::string text) {
  // Only stores the text, since the caller may be in the middle of module code. Attach, Update and
  // Mouse throw it once that code has returned.
  problems_.Add(std::move(text));
}

}  // namespace merrow::sim::panel
