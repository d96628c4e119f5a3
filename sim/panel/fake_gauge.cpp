/*
 * Plays a gauge module inside the test process. The constructor fills the header and linkage with
 * static routines, Serve registers them with the fake loader, and the panel host then calls them
 * as it would a real module's. Each routine finds the object through current_, logs its name and,
 * apart from the two module routines, passes the element tree on to the host's services in the
 * import table.
 */
#include "sim/panel/fake_gauge.h"

#include <stdexcept>

namespace merrow::sim::panel {

FakeGauge* FakeGauge::current_ = nullptr;

FakeGauge::FakeGauge() {
  // Throwing here leaves the first gauge in place: current_ is not yet changed, and the destructor
  // does not run for an object whose constructor threw.
  if (current_ != nullptr) throw std::logic_error("one fake gauge at a time");
  current_ = this;
  header.name = "Fake gauge";
  header.elementList = rootList;
  header.query = Query;
  header.install = Install;
  header.initialize = Initialize;
  header.update = Update;
  header.generate = Generate;
  header.draw = Draw;
  header.kill = Kill;
  header.sizeXmm = 30;
  linkage.moduleInit = ModuleInit;
  linkage.moduleDeinit = ModuleDeinit;
  linkage.gauges[0] = &header;
}

FakeGauge::~FakeGauge() {
  current_ = nullptr;
}

void FakeGauge::AddBitmap(std::uint16_t id, const std::vector<std::string>& rows,
                          const std::map<char, render::Pixel>& colours) {
  resources.Add(resourceModule(), platform::kBitmapResourceType, id,
                render::MakeBmpBytes(rows, colours));
}

std::string FakeGauge::Serve(const std::string& name) {
  return Serve(name, imports);
}

// Binds the tree first, so elements added since SetRoot also have a gauge header when the host
// installs them.
std::string FakeGauge::Serve(const std::string& name, gauge::GaugeImportTable& otherImports) {
  BindTree();
  const std::string path = name + ".gau";
  modules.Add(path, {{{"Linkage", &linkage}, {"ImportTable", &otherImports}}, resourceModule()});
  return path;
}

PlacedModule FakeGauge::LoadInto(PanelHost& host, const std::string& name,
                                 std::optional<gauge::PixelPoint> place) {
  return host.Load(Serve(name), place);
}

void FakeGauge::BindTree() {
  std::vector<gauge::ElementHeader*> pending;
  if (rootList[0] != nullptr) pending.push_back(rootList[0]);
  // Walks breadth first, with pending growing as children are found. The limit of 4096 elements
  // ends the loop even when a test builds a tree that contains itself.
  for (std::size_t i = 0; i < pending.size() && i < 4096; ++i) {
    gauge::ElementHeader& element = *pending[i];
    if (element.gaugeHeader == nullptr) element.gaugeHeader = &header;
    if (element.nextElements == nullptr) continue;
    for (gauge::ElementHeader* const* child = element.nextElements; *child != nullptr; ++child) {
      pending.push_back(*child);
    }
  }
}

void FakeGauge::ModuleInit() {
  current_->routines.push_back("init");
}
void FakeGauge::ModuleDeinit() {
  current_->routines.push_back("deinit");
}

void FakeGauge::Query() {
  current_->routines.push_back("query");
  current_->services().element_list_query(current_->rootList[0]);
}

// A handle other than the fake's own is logged as "install(other)". The elements go first because
// the root's image, whose size the mouse list needs, is read after their install.
void FakeGauge::Install(gauge::ResourceModule resources) {
  FakeGauge& g = *current_;
  g.routines.push_back(resources == g.resourceModule() ? "install" : "install(other)");
  g.services().element_list_install(g.rootList[0], resources);
  if (g.mouseRects == nullptr) return;
  gauge::LoadedImage* image = g.rootList[0]->kind == gauge::ElementKind::kStatic
                                  ? reinterpret_cast<gauge::StaticElement*>(g.rootList[0])->image
                                  : nullptr;
  g.services().mouse_list_install(g.mouseRects, &g.header,
                                  image != nullptr ? &image->size : &g.noImageSize);
  g.services().mouse_list_register(g.mouseRects, &g.header);
}

void FakeGauge::Initialize() {
  current_->routines.push_back("initialize");
  current_->services().element_list_initialize(current_->rootList[0]);
}

void FakeGauge::Update() {
  current_->routines.push_back("update");
  // Runs before the service call, so values the test changes here are seen by the same update.
  if (current_->onUpdate) current_->onUpdate();
  current_->services().element_list_update(current_->rootList[0]);
}

void FakeGauge::Generate(std::uint32_t phase) {
  current_->routines.push_back("generate " + std::to_string(phase));
  current_->services().element_list_generate(current_->rootList[0], phase);
}

void FakeGauge::Draw() {
  current_->routines.push_back("draw");
  current_->services().element_list_plot(current_->rootList[0]);
}

void FakeGauge::Kill() {
  FakeGauge& g = *current_;
  g.routines.push_back("kill");
  // Undoes Install in reverse: the mouse list is unregistered before the elements are killed.
  if (g.mouseRects != nullptr) g.services().mouse_list_unregister(g.mouseRects, &g.header);
  g.services().element_list_kill(g.rootList[0]);
}

}  // namespace merrow::sim::panel
