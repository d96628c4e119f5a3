#pragma once
// The records a panel host and a gauge module share: the exports' layouts, the records a
// module keeps statically, the run-time fields the host fills in them, and the host's panel
// service table. The same header serves the modules (32-bit Windows DLLs and 64-bit native
// shared objects) and fsim's panel host; every record is standard layout, so a host and a
// module built by the same compiler agree on it. Records whose field order the host fixes
// (GaugeLinkage, GaugeImportTable, GaugeHeader, FailureRecord, MOUSERECT) hold one 32-bit
// field or one pointer per entry, in that order. The module's side (its exports and the calls
// into the table) is gauge_module.h.
//
// Calling convention: every module routine, callback and mouse function, and every host
// service, is MERROW_GAUGE_CALL: __stdcall in the 32-bit Windows build, the platform's
// default elsewhere.
//
// Coordinates are pixels of the gauge with the origin at the top left corner of the root
// element's image; x grows to the right, y downwards. Element positions are in these
// coordinates (not relative to the parent). Colours are 0x00BBGGRR. Texts are Windows-1252.
//
// The module keeps every record statically and allocates nothing. Fields marked "host" are
// run-time fields: the module initialises them to 0 and the host owns them afterwards.

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(_WIN32) && !defined(_WIN64)
#define MERROW_GAUGE_CALL __stdcall
#else
#define MERROW_GAUGE_CALL
#endif

namespace merrow::gauge {

using FLOAT64 = double;

// The module whose resources hold the element bitmaps: the HMODULE of the loaded DLL on
// Windows, the handle dlopen returned natively (see platform/resources.h).
using ResourceModule = void*;

struct PixelPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct PixelBox {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

inline constexpr std::uint32_t kGaugeHeaderVersion = 0x262;
inline constexpr std::uint32_t kLinkageModuleId = 0x13;
inline constexpr std::uint32_t kPanelsImportId = 0x0F;

inline constexpr std::uint32_t kNoVariable = 0;  // token of "no source variable"

// The value as the host leaves it after initialize_var or lookup_var: an 8-byte float, or,
// for frequency tokens, BCD in the low 32 bits with the high 32 bits zero.
union ModuleVarValue {
  FLOAT64 number;
  std::uint64_t raw;
};

struct MODULE_VAR {
  std::uint32_t id = kNoVariable;  // the simulator variable token
  std::uint32_t hostFlags = 0;     // host: its own marks (e.g. initialised); 0 in the module
  ModuleVarValue value{0.0};       // host: written by initialize_var and lookup_var
};

// The low 32 bits of the value: the BCD word of a frequency token.
inline std::uint32_t VarBcd(const MODULE_VAR& var) {
  std::uint64_t raw = 0;
  std::memcpy(&raw, &var.value, sizeof raw);
  return static_cast<std::uint32_t>(raw & 0xFFFFFFFFu);
}

enum class FailureKey : std::int32_t {
  kEnd = 0,  // closes a failure list
  kElectrical = 1,
  kAdf = 5,
  kCommunicationsRadio = 9,
  kFuelIndicators = 10,
};

enum class FailureAction : std::int32_t {
  kNone = 0,
  kDoNotDraw = 3,
};

// {key, action, 0}; a list is closed by a record with key kEnd.
struct FailureRecord {
  FailureKey key = FailureKey::kEnd;
  FailureAction action = FailureAction::kNone;
  std::uint32_t reserved = 0;
};

enum class ElementKind : std::int32_t {
  kStatic = 0,
  kNeedle = 1,
  kString = 2,
  kSlider = 3,
  kIcon = 4,
  kMovingImage = 5,
};

// Image flags: the host keeps every bit as the module set it and acts on kImageHidden only;
// pure black (0, 0, 0) is always transparent.
inline constexpr std::uint32_t kImageHidden = 0x40000000;

inline constexpr std::int32_t kNoResource = -1;

struct ElementHeader;

// An element update callback (needles, strings, sliders, icons, moving images): called by
// the host on element_list_update with the element's module variable for that axis, which
// the host has just looked up (a variable with id kNoVariable is passed unchanged; a string
// passes its first source variable). Returns the value to show.
using ElementCallback = FLOAT64(MERROW_GAUGE_CALL*)(MODULE_VAR* var);

// Common head of every element record; the kind's own record starts with it, so the host
// casts an ElementHeader* to the record of its kind.
struct ElementHeader {
  ElementKind kind = ElementKind::kStatic;
  std::int32_t resourceId = kNoResource;  // bitmap resource id, kNoResource for none
  PixelPoint position{};                  // where the image's top left corner goes
  std::uint32_t imageFlags = 0;           // kImageHidden and bits the host passes through
  std::uint32_t reserved = 0;
  const FailureRecord* failures = nullptr;  // null, or a list closed by FailureKey::kEnd
  // The children, each drawn over this element, in list order; null or closed by nullptr.
  ElementHeader* const* nextElements = nullptr;

  // host: filled by element_list_install (parent, image, imageSize) and by each update.
  ElementHeader* parent = nullptr;
  void* image = nullptr;       // host: its loaded bitmap of resourceId, opaque to the module
  PixelPoint imageSize{};      // host: pixel size of that bitmap, 0 x 0 without one
  PixelPoint drawnPosition{};  // host: where it last drew the image's top left corner
  void* hostData = nullptr;    // host: its own per-element data
};

// Kind 0: the bitmap at the element position.
struct StaticElement {
  ElementHeader header;
};

// One entry of a needle's angle table: at this value the needle is turned by angleDegrees.
struct NeedleAngleEntry {
  FLOAT64 value = 0.0;
  FLOAT64 angleDegrees = 0.0;
};

// Kind 1: the bitmap turned about its pivot. header.position is the point of the gauge the
// pivot sits on. The turn is clockwise from the bitmap's own orientation, in degrees: the
// value itself without a table, else interpolated linearly between the table's entries
// (sorted by value) and held at the first and last entry outside them.
struct NeedleElement {
  ElementHeader header;
  MODULE_VAR sourceVar{};              // looked up by the host before the callback
  ElementCallback callback = nullptr;  // null: the value is the variable's number
  PixelPoint pivot{};                  // in the bitmap
  PixelPoint axisPoint{};              // in the bitmap: the further point on the axis
  const NeedleAngleEntry* angleTable = nullptr;
  std::int32_t angleTableCount = 0;   // 0: no table
  std::uint32_t specialFlags = 0;     // aircraft special instrumentation; not acted on
  FLOAT64 minValue = 0.0;             // the value is held within [min, max] when
  FLOAT64 maxValue = 0.0;             //   min < max; otherwise not limited
  FLOAT64 maxDegreesPerUpdate = 0.0;  // rotation rate limit; 0: none

  FLOAT64 value = 0.0;                 // host: the callback's result (after the limits)
  FLOAT64 previousValue = 0.0;         // host: value of the update before
  FLOAT64 angleDegrees = 0.0;          // host: the turn drawn
  FLOAT64 previousAngleDegrees = 0.0;  // host
};

// Text drawing flags of a string element.
inline constexpr std::uint32_t kTextCentre = 0x1;
inline constexpr std::uint32_t kTextVerticalCentre = 0x4;
inline constexpr std::uint32_t kTextSingleLine = 0x20;

inline constexpr std::int32_t kFontWeightNormal = 400;
inline constexpr std::uint32_t kDefaultCharSet = 1;
inline constexpr std::size_t kStringTextBytes = 64;
inline constexpr std::size_t kStringSourceVars = 3;

// Kind 2: text in a box at the element position (header.resourceId is kNoResource). On
// update the host looks up the source variables and calls the callback, which fills text and
// may change the colours; the host then draws at most maxChars characters of text in the
// font, foreground over the background colour (a background of 0 is transparent black).
struct StringElement {
  ElementHeader header;
  MODULE_VAR sourceVars[kStringSourceVars] = {};  // unused ones have id kNoVariable
  ElementCallback callback = nullptr;             // fills text; its result lands in value
  PixelPoint size{};                              // the box
  std::int32_t maxChars = 0;
  std::uint32_t foregroundColour = 0xFFFFFF;
  std::uint32_t backgroundColour = 0x000000;
  std::uint32_t highlightColour = 0x000000;
  const char* fontName = "Courier New";
  std::int32_t fontWeight = kFontWeightNormal;
  std::uint32_t charSet = kDefaultCharSet;
  std::int32_t fontHeightPixels = 0;  // 0: the host fits maxChars into the box
  std::uint32_t textFlags = 0;        // kTextCentre, kTextVerticalCentre, kTextSingleLine
  char text[kStringTextBytes] = {};   // NUL-terminated, Windows-1252; the module fills it

  FLOAT64 value = 0.0;  // host: the callback's result
};

// Kind 3: the bitmap moved from the element position by value x scale on each axis
// (positive x scales move right, negative y scales move up).
struct SliderElement {
  ElementHeader header;
  MODULE_VAR sourceVarX{};
  MODULE_VAR sourceVarY{};
  ElementCallback callbackX = nullptr;  // null: the value is the variable's number
  ElementCallback callbackY = nullptr;
  FLOAT64 scaleX = 0.0;  // pixels per unit
  FLOAT64 scaleY = 0.0;

  FLOAT64 valueX = 0.0;          // host
  FLOAT64 valueY = 0.0;          // host
  FLOAT64 previousValueX = 0.0;  // host
  FLOAT64 previousValueY = 0.0;  // host
};

// Kind 4: one of imageCount bitmaps (image i is resource id header.resourceId + i), chosen by
// the value truncated toward zero; a value below 0 or from imageCount on draws nothing.
// With a source variable or a callback the host sets the value on update (the callback's
// result, else the variable's number); with neither, the module writes value itself.
struct IconElement {
  ElementHeader header;
  MODULE_VAR sourceVar{};
  ElementCallback callback = nullptr;
  std::int32_t imageCount = 1;
  std::uint32_t reserved = 0;
  FLOAT64 value = 0.0;  // the image shown

  FLOAT64 previousValue = 0.0;  // host
};

// Kind 5: a strip bitmap (header.resourceId) seen through a window bitmap whose top left
// corner is at the element position; the strip shows where the window's pixels are not
// black. On each axis the value, held within [min, max], maps linearly onto the strip's
// travel: min puts the strip's top left corner on the window's, max moves the strip by its
// size less the window's size (one frame). An axis with min == max does not move.
struct MovingImageElement {
  ElementHeader header;
  std::int32_t windowResourceId = kNoResource;
  std::uint32_t reserved = 0;
  MODULE_VAR sourceVarX{};
  MODULE_VAR sourceVarY{};
  ElementCallback callbackX = nullptr;  // null: the value is the variable's number
  ElementCallback callbackY = nullptr;
  FLOAT64 minX = 0.0;
  FLOAT64 maxX = 0.0;
  FLOAT64 minY = 0.0;
  FLOAT64 maxY = 0.0;

  FLOAT64 valueX = 0.0;          // host
  FLOAT64 valueY = 0.0;          // host
  FLOAT64 previousValueX = 0.0;  // host
  FLOAT64 previousValueY = 0.0;  // host
  void* windowImage = nullptr;   // host: its loaded window bitmap
  PixelPoint windowSize{};       // host: pixel size of the window bitmap
  PixelPoint stripOffset{};      // host: where the strip's top left corner was drawn,
                                 //   relative to the window's
};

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
// or, without one, its mouse function called.
struct MOUSERECT {
  MouseRectType type = MouseRectType::kEndOfList;
  PixelBox box{};
  MouseCursor cursor = MouseCursor::kNone;
  std::uint32_t helpId = 0;
  std::uint32_t mouseFlags = 0;
  std::uint32_t eventId = 0;  // key event id, 0 for none
  MouseFunction function = nullptr;
  std::uint32_t reserved = 0;
};

struct GaugeHeader;

using GaugeRoutine = void(MERROW_GAUGE_CALL*)();
using GaugeInstallRoutine = void(MERROW_GAUGE_CALL*)(ResourceModule resources);
using GaugeGenerateRoutine = void(MERROW_GAUGE_CALL*)(std::uint32_t phase);

struct GaugeHeader {
  std::uint32_t version = kGaugeHeaderVersion;
  const char* name = nullptr;
  ElementHeader** elementList = nullptr;  // a one-entry array: the root element
  GaugeRoutine query = nullptr;
  GaugeInstallRoutine install = nullptr;
  GaugeRoutine initialize = nullptr;
  GaugeRoutine update = nullptr;
  GaugeGenerateRoutine generate = nullptr;
  GaugeRoutine draw = nullptr;
  GaugeRoutine kill = nullptr;
  std::uint32_t reserved = 0;
  std::uint32_t sizeXmm = 0;      // width in millimetres
  void* gaugeCallback = nullptr;  // always 0
  void* hostData = nullptr;       // host: its own per-gauge data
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
// pixelSize: the pixel size of the root's loaded image.
using MouseListInstall = void(MERROW_GAUGE_CALL*)(MOUSERECT* rects, GaugeHeader* gauge,
                                                  PixelPoint* pixelSize);
using MouseListRegister = void(MERROW_GAUGE_CALL*)(MOUSERECT* rects, GaugeHeader* gauge);
using MouseListUnregister = void(MERROW_GAUGE_CALL*)(MOUSERECT* rects, GaugeHeader* gauge);
using TriggerKeyEvent = void(MERROW_GAUGE_CALL*)(std::uint32_t eventId, std::uint32_t value);
using InitializeVar = void(MERROW_GAUGE_CALL*)(MODULE_VAR* var);
using LookupVar = void(MERROW_GAUGE_CALL*)(MODULE_VAR* var);

// Slot n is the n-th pointer of the table, counted from 0. element_list_install loads the
// bitmaps of the tree (filling image, imageSize and parent of every element) and the
// rectangles' help; element_list_update runs the elements' variables and callbacks;
// element_list_plot draws. Unused slots are reserved and null.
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

static_assert(offsetof(PanelServices, element_list_query) == 24 * sizeof(void*));
static_assert(offsetof(PanelServices, element_list_plot) == 29 * sizeof(void*));
static_assert(offsetof(PanelServices, element_list_kill) == 31 * sizeof(void*));
static_assert(offsetof(PanelServices, mouse_list_unregister) == 34 * sizeof(void*));
static_assert(offsetof(PanelServices, trigger_key_event) == 36 * sizeof(void*));
static_assert(offsetof(PanelServices, initialize_var) == 38 * sizeof(void*));
static_assert(offsetof(PanelServices, lookup_var) == 40 * sizeof(void*));
static_assert(sizeof(PanelServices) == kPanelServiceSlots * sizeof(void*));

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(FailureRecord) == 12);
static_assert(sizeof(MOUSERECT) == 44);
static_assert(offsetof(GaugeHeader, sizeXmm) == 44);
static_assert(sizeof(GaugeLinkage) == 32);
static_assert(sizeof(GaugeImportTable) == 16);
#endif

}  // namespace merrow::gauge
