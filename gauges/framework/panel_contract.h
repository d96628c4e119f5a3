#pragma once
// The records a panel host and a gauge module share, as a 0x262 host lays them out: the
// exports (Linkage, ImportTable), the gauge header, the mouse rectangles and the host's panel
// service table here; module variables, failure lists and element records in
// element_records.h. The same header serves the modules (32-bit Windows DLLs and 64-bit native
// shared objects) and fsim's panel host; record_layout.h checks the 32-bit layout at compile
// time. The module's side (its exports and the calls into the table) is gauge_module.h.
//
// Coordinates are pixels of the gauge with the origin at the top left corner of the root
// element's image; x grows to the right, y downwards. Element positions are in these
// coordinates (not relative to the parent). Colours are 0x00BBGGRR. Texts are Windows-1252.
//
// The module keeps every record statically and allocates nothing.

#include <cstddef>
#include <cstdint>

#include "gauges/framework/element_records.h"
#include "gauges/framework/panel_calls.h"

namespace merrow::gauge {

inline constexpr std::uint32_t kGaugeHeaderVersion = 0x262;
inline constexpr std::uint32_t kLinkageModuleId = 0x13;
inline constexpr std::uint32_t kPanelsImportId = 0x0F;

enum class MouseRectType : std::int32_t {
  kEndOfList = 0,
  kParent = 1,
  kChild = 2,
  kEndOfParent = 3,
};

enum class MouseCursor : std::int32_t {
  kNone = -1,
  kUpArrow = 1,
  kDownArrow = 2,
  kHand = 5,
};

inline constexpr std::uint32_t kMouseLeftClick = 0x20000000;
inline constexpr std::uint32_t kMouseLeftDrag = 0x00800000;
inline constexpr std::uint32_t kMouseRepeat = 0x00200000;  // repeat while held

// Called with the point relative to the child's box and the mouse flags of the event.
using MouseFunction = std::int32_t(MERROW_GAUGE_CALL*)(PixelPoint* relativePoint,
                                                       std::uint32_t mouseFlags);

// A list of parents and children: a parent's box is relative to its enclosing parent (the
// outer parent has box 0, 0, 0, 0: the whole gauge), a child's box relative to its parent.
// On an event a child whose mouse flags match gets its key event triggered with value 0,
// or, without one, its mouse function called. mouse_list_install rewrites the list in place:
// the first rectangle's size becomes the pixel size it is given, every other box is scaled by
// the gauge header's scales, so the list must be writable.
struct MOUSERECT {
  MouseRectType type = MouseRectType::kEndOfList;
  PixelBox box{};
  MouseCursor cursor = MouseCursor::kNone;
  std::uint32_t helpId = 0;
  std::uint32_t mouseFlags = 0;
  std::uint32_t eventId = 0;  // key event id, 0 for none
  MouseFunction function = nullptr;
  void* reserved = nullptr;
};

#if defined(_WIN32) && !defined(_WIN64)
#pragma pack(push, 4)
#endif

using GaugeRoutine = void(MERROW_GAUGE_CALL*)();
using GaugeInstallRoutine = void(MERROW_GAUGE_CALL*)(ResourceModule resources);
using GaugeGenerateRoutine = void(MERROW_GAUGE_CALL*)(std::uint32_t phase);

// The host writes installHandle at element_list_install and the scales, window, panel and
// place when it loads the gauge; the module leaves them 0.
struct GaugeHeader {
  std::uint32_t version = kGaugeHeaderVersion;
  const char* name = nullptr;
  ElementHeader** elementList = nullptr;  // {root, nullptr}
  GaugeRoutine query = nullptr;
  GaugeInstallRoutine install = nullptr;
  GaugeRoutine initialize = nullptr;
  GaugeRoutine update = nullptr;
  GaugeGenerateRoutine generate = nullptr;
  GaugeRoutine draw = nullptr;
  GaugeRoutine kill = nullptr;
  ResourceModule installHandle = nullptr;  // host
  std::uint32_t sizeXmm = 0;               // host/module: width in millimetres
  std::uint32_t sizeYmm = 0;
  float scaleX = 0.0F;     // host: multiplies rectangle x and width at mouse install
  float scaleY = 0.0F;     // host: the same for y and height
  void* window = nullptr;  // host: the panel window
  void* panel = nullptr;   // host: its record of the window
  PixelPoint place{};      // host: the gauge's place in the window, in pixels
  std::uint32_t reserved = 0;
};

using ModuleRoutine = void(MERROW_GAUGE_CALL*)();

inline constexpr std::size_t kMaxGaugesPerModule = 1;

// Export "Linkage".
struct GaugeLinkage {
  std::uint32_t moduleId = kLinkageModuleId;
  ModuleRoutine moduleInit = nullptr;    // called by the host after loading
  ModuleRoutine moduleDeinit = nullptr;  // called by the host before unloading
  std::uint32_t reserved[3] = {0, 0, 0};
  GaugeHeader* gauges[kMaxGaugesPerModule + 1] = {};  // the gauge headers, then null
};

struct PanelServices;

struct ImportEntry {
  std::uint32_t id = 0;
  PanelServices* services = nullptr;  // host: the entry with id kPanelsImportId
};

// Export "ImportTable": {kPanelsImportId, services} then {0, null}.
struct GaugeImportTable {
  ImportEntry panels{kPanelsImportId, nullptr};
  ImportEntry end{0, nullptr};
};

using ElementListQuery = void(MERROW_GAUGE_CALL*)(ElementHeader* root);
using ElementListInstall = void(MERROW_GAUGE_CALL*)(ElementHeader* root, ResourceModule resources);
using ElementListInitialize = void(MERROW_GAUGE_CALL*)(ElementHeader* root);
using ElementListUpdate = void(MERROW_GAUGE_CALL*)(ElementHeader* root);
using ElementListGenerate = void(MERROW_GAUGE_CALL*)(ElementHeader* root, std::uint32_t phase);
using ElementListPlot = void(MERROW_GAUGE_CALL*)(ElementHeader* root);
using ElementListKill = void(MERROW_GAUGE_CALL*)(ElementHeader* root);
// pixelSize: the pixel size of the root's loaded image, the host's own record of it
// (&root.image->size), read after element_list_install.
using MouseListInstall = void(MERROW_GAUGE_CALL*)(MOUSERECT* rects, GaugeHeader* gauge,
                                                  PixelPoint* pixelSize);
using MouseListRegister = void(MERROW_GAUGE_CALL*)(MOUSERECT* rects, GaugeHeader* gauge);
using MouseListUnregister = void(MERROW_GAUGE_CALL*)(MOUSERECT* rects, GaugeHeader* gauge);
using TriggerKeyEvent = void(MERROW_GAUGE_CALL*)(std::uint32_t eventId, std::uint32_t value);
using InitializeVar = void(MERROW_GAUGE_CALL*)(MODULE_VAR* var);
using LookupVar = void(MERROW_GAUGE_CALL*)(MODULE_VAR* var);

// The host's own Linkage, which it puts into ImportTable: slot n is the n-th 32-bit word,
// counted from its module id. element_list_install loads the bitmaps of the tree (filling
// the host's fields of every element, the parents among them) and stores the handle in the
// gauge header; element_list_update runs the elements' variables and callbacks;
// element_list_plot draws. Slots the modules do not use are reserved here.
struct PanelServices {
  void* reserved0[24] = {};
  ElementListQuery element_list_query = nullptr;            // 24
  ElementListInstall element_list_install = nullptr;        // 25
  ElementListInitialize element_list_initialize = nullptr;  // 26
  ElementListUpdate element_list_update = nullptr;          // 27
  ElementListGenerate element_list_generate = nullptr;      // 28
  ElementListPlot element_list_plot = nullptr;              // 29
  void* reserved30 = nullptr;
  ElementListKill element_list_kill = nullptr;          // 31
  MouseListInstall mouse_list_install = nullptr;        // 32
  MouseListRegister mouse_list_register = nullptr;      // 33
  MouseListUnregister mouse_list_unregister = nullptr;  // 34
  void* reserved35 = nullptr;
  TriggerKeyEvent trigger_key_event = nullptr;  // 36
  void* reserved37 = nullptr;
  InitializeVar initialize_var = nullptr;  // 38
  void* reserved39 = nullptr;
  LookupVar lookup_var = nullptr;  // 40
};

inline constexpr std::size_t kPanelServiceSlots = 41;

#if defined(_WIN32) && !defined(_WIN64)
#pragma pack(pop)
#endif

static_assert(offsetof(PanelServices, element_list_query) == 24 * sizeof(void*));
static_assert(offsetof(PanelServices, element_list_plot) == 29 * sizeof(void*));
static_assert(offsetof(PanelServices, element_list_kill) == 31 * sizeof(void*));
static_assert(offsetof(PanelServices, mouse_list_unregister) == 34 * sizeof(void*));
static_assert(offsetof(PanelServices, trigger_key_event) == 36 * sizeof(void*));
static_assert(offsetof(PanelServices, initialize_var) == 38 * sizeof(void*));
static_assert(offsetof(PanelServices, lookup_var) == 40 * sizeof(void*));
static_assert(sizeof(PanelServices) == kPanelServiceSlots * sizeof(void*));

}  // namespace merrow::gauge

#include "gauges/framework/record_layout.h"
