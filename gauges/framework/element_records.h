#pragma once
// The records a module keeps statically and shares with the panel host: module variables,
// failure lists, the common element header and the record of each element kind, laid out
// field for field as a 0x262 host reads and writes them (record_layout.h checks every size and
// offset in the 32-bit Windows build). Natively the same fields stand in the same order.
//
// Fields marked "host" belong to the host: the module leaves them 0 and never writes them;
// fsim refuses a module that does. "host/module" fields are set by the module and may be
// changed by the host.

#include <cstdint>
#include <cstring>

#include "gauges/framework/panel_calls.h"

namespace merrow::gauge {

struct GaugeHeader;

// 32-bit Windows: the host's records are packed to 4 bytes, so an 8-byte float may sit at an
// offset that is only a multiple of 4. Natively the compiler's own alignment holds.
#if defined(_WIN32) && !defined(_WIN64)
#pragma pack(push, 4)
#endif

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

inline constexpr std::uint32_t kNoVariable = 0;  // token of "no source variable"

// The value as the host leaves it after lookup_var: an 8-byte float, or, for frequency
// tokens, BCD in the low 32 bits with the high 32 bits as the module left them (0).
union ModuleVarValue {
  FLOAT64 number;
  std::uint64_t raw;
};

// The host's type codes it writes into a variable.
inline constexpr std::uint32_t kVarTypeFloat64 = 0x21;
inline constexpr std::uint32_t kVarTypeLowWord = 0x17;  // only the low 32 bits are written

struct MODULE_VAR {
  std::uint32_t id = kNoVariable;  // the simulator variable token
  void* hostPointer = nullptr;     // host: where it reads the variable (initialize_var)
  std::uint32_t hostType = 0;      // host: its type code of the variable
  ModuleVarValue value{0.0};       // host (lookup_var); the module may preset it
  ModuleVarValue oldValue{0.0};    // 0; no host writes it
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

// {key, action, 0}; a list is closed by a record with key kEnd. The host may write into the
// list at query, so modules keep it in writable storage.
struct FailureRecord {
  FailureKey key = FailureKey::kEnd;
  FailureAction action = FailureAction::kNone;
  void* reserved = nullptr;
};

enum class ElementKind : std::int32_t {
  kStatic = 0,
  kNeedle = 1,
  kString = 2,
  kSlider = 3,
  kIcon = 4,
  kMovingImage = 5,
};

// Image flags.
inline constexpr std::uint32_t kImageTransparent = 0x1;  // pure black pixels are not drawn
inline constexpr std::uint32_t kImageErase = 0x2;        // what it covers is kept and restored
inline constexpr std::uint32_t kImageHidden = 0x40000000;
inline constexpr std::uint32_t kImageDrawnByHost = 0x80000000;  // the host's own bit

inline constexpr std::int32_t kNoResource = -1;

// Update callbacks. The variable form gets the element's module variable for that axis, just
// looked up by the host; the value form gets that variable's value itself. Both return the
// value to show.
using ElementCallback = FLOAT64(MERROW_GAUGE_CALL*)(MODULE_VAR* var);
using ValueCallback = FLOAT64(MERROW_GAUGE_CALL*)(FLOAT64 value);

// Common head of every element record; the kind's own record starts with it, so the host
// casts an ElementHeader* to the record of its kind.
struct ElementHeader {
  ElementKind kind = ElementKind::kStatic;
  std::int32_t resourceId = kNoResource;  // bitmap resource id, kNoResource for none
  PixelPoint position{};               // where the image's top left corner goes (needle: the pivot)
  PixelPoint previousPosition{};       // host
  PixelPoint ofs{};                    // needles: the pivot inside the bitmap; otherwise 0
  GaugeHeader* gaugeHeader = nullptr;  // the gauge's header: the host writes through it
  ElementHeader* parent = nullptr;     // host: the element whose list holds this one
  // The children, each drawn over this element, in list order; null or closed by nullptr.
  ElementHeader* const* nextElements = nullptr;
  FailureRecord* failures = nullptr;  // null, or a list closed by FailureKey::kEnd
  std::uint32_t imageFlags = 0;       // host/module: kImage... bits
  std::uint32_t specialFlags = 0;     // aircraft special instrumentation; not acted on
  std::uint32_t reserved = 0;
};

// The host's record of a loaded image; the module reads its pixel size only.
struct LoadedImage {
  std::uint32_t type = 0;
  PixelPoint size{};
};

// Kind 0: the bitmap at the element position.
struct StaticElement {
  ElementHeader header;
  LoadedImage* image = nullptr;  // host: the loaded image
  void* sourceImage = nullptr;   // host
  void* reservedImages[2] = {};  // host
  void* saveBuffer = nullptr;    // host
};

// One entry of a needle's table: at this value the needle points at point, turned by
// angleDegrees.
struct NonlinearityEntry {
  PixelPoint point{};
  FLOAT64 value = 0.0;
  FLOAT64 angleDegrees = 0.0;
};

// What the host keeps of a needle between updates.
struct NeedleRunTime {
  FLOAT64 readoutGoal = 0.0;
  FLOAT64 angleGoalDegrees = 0.0;
  FLOAT64 angleDegrees = 0.0;
  PixelPoint oldReference{};
  PixelPoint corners[4] = {};
  void* images[4] = {};
  void* textureData = nullptr;
  void* textureHandle = nullptr;
  void* saveBuffer = nullptr;
  PixelPoint savePosition{};
};

// Kind 1: the bitmap turned about its pivot (header.ofs) placed on header.position. The turn
// is clockwise from the bitmap's own orientation, in degrees: the value itself without a
// table, else interpolated linearly between the table's entries (sorted by value) and held
// at the first and last entry outside them. One of the two callbacks, or neither.
struct NeedleElement {
  ElementHeader header;
  MODULE_VAR sourceVar{};
  ElementCallback varCallback = nullptr;  // the variable form
  ValueCallback valueCallback = nullptr;  // the value form
  void* angleFunction = nullptr;
  void* lagFunction = nullptr;
  PixelPoint axisPoint{};  // in the bitmap: a further point on the axis, towards the tip
  NonlinearityEntry* table = nullptr;
  std::uint32_t tableCount = 0;        // 0: no table
  std::int32_t maxDegreesPerTick = 0;  // rotation rate limit; 0: none
  NeedleRunTime host{};                // host
};

// Text drawing flags of a string element.
inline constexpr std::uint32_t kTextCentre = 0x1;
inline constexpr std::uint32_t kTextVerticalCentre = 0x4;
inline constexpr std::uint32_t kTextSingleLine = 0x20;

inline constexpr std::int32_t kFontWeightNormal = 400;
inline constexpr std::uint8_t kDefaultCharSet = 1;
inline constexpr std::size_t kStringSourceVars = 3;
inline constexpr std::size_t kFontNameBytes = 32;

// Kind 2: text in a box at the element position (header.resourceId is kNoResource). The host
// allocates the text buffer at install, maxChars characters and a NUL, and puts it in text.
// On update it looks up the source variables and calls the callback with the first one's
// value; the callback writes the text through text and may change the colours. The host then
// draws at most maxChars characters of it in the font, foreground over the background colour.
struct StringElement {
  ElementHeader header;
  MODULE_VAR sourceVars[kStringSourceVars] = {};         // unused ones have id kNoVariable
  FLOAT64 savedValues[kStringSourceVars] = {};           // host
  ElementCallback varCallbacks[kStringSourceVars] = {};  // 0
  ValueCallback callback = nullptr;                      // fills the text
  char* text = nullptr;                                  // host: NUL-terminated, Windows-1252
  char* previousText = nullptr;                          // host
  PixelPoint size{};                                     // the box
  void* stringImage = nullptr;                           // host
  void* saveBuffer = nullptr;                            // host
  std::uint32_t foregroundColour = 0xFFFFFF;
  std::uint32_t backgroundColour = 0x000000;
  std::uint32_t highlightColour = 0x000000;
  void* drawingHandles[7] = {};  // host
  char fontName[kFontNameBytes] = "Courier New";
  std::int32_t fontWeight = kFontWeightNormal;
  std::uint8_t charSet = kDefaultCharSet;
  std::uint32_t textFlags = 0;  // kTextCentre, kTextVerticalCentre, kTextSingleLine
  std::uint16_t maxChars = 0;
  std::uint16_t charWidth = 0;  // host
  std::int16_t selectionStart = 0;
  std::int16_t selectionEnd = 0;
  const void* highlightList = nullptr;
  std::int32_t saveGlobalSequence = 0;  // host
  std::int32_t charHeight = 0;          // 0: the host fits maxChars into the box
};

// Kind 3: the bitmap moved from the element position by value x scale on each axis
// (positive x scales move right, negative y scales move up). Without a callback an axis's
// value is its variable's number.
struct SliderElement {
  ElementHeader header;
  MODULE_VAR sourceVarX{};
  ElementCallback callbackX = nullptr;
  FLOAT64 scaleX = 0.0;  // pixels per unit
  void* lagX = nullptr;
  MODULE_VAR sourceVarY{};
  ElementCallback callbackY = nullptr;
  FLOAT64 scaleY = 0.0;
  void* lagY = nullptr;
  void* images[4] = {};        // host
  void* saveBuffer = nullptr;  // host
};

// Kind 4: one of iconCount bitmaps (frame i is resource id header.resourceId + 3 i), chosen
// by the value truncated toward zero; a value below 0 or from iconCount on draws nothing.
// The value is the callback's result, else the variable's value; a variable with id
// kNoVariable keeps the value the module writes into it.
struct IconElement {
  ElementHeader header;
  MODULE_VAR sourceVar{};
  ElementCallback callback = nullptr;
  std::int32_t switchType = 0;   // 0: the value is the frame
  std::int32_t switchCount = 0;  // host
  FLOAT64 scale = 0.0;
  std::int32_t offset = 0;
  std::int32_t iconCount = 1;
  std::int32_t currentIcon = 0;      // host/module
  std::int32_t destinationIcon = 0;  // host/module
  void* images = nullptr;            // host
  void* saveBuffer = nullptr;        // host
  // The host's own icons stand 0x88 bytes apart; what it keeps past +0x84 is not known, so
  // the record reserves it.
  std::uint32_t reserved = 0;
};

inline constexpr std::int32_t kIconFrameIdStep = 3;
inline constexpr std::int32_t kWindowIdAboveStrip = 3;

// What the host keeps of a moving image.
struct MovingImageRunTime {
  FLOAT64 scaleX = 0.0;
  FLOAT64 scaleY = 0.0;
  FLOAT64 offsetX = 0.0;
  FLOAT64 offsetY = 0.0;
  PixelPoint savePosition{};
  void* stripImages[4] = {};
  void* windowImages[4] = {};
  void* windowData = nullptr;
  void* saveBuffer = nullptr;
};

// Kind 5: a strip bitmap (header.resourceId) seen through a window bitmap (the id
// kWindowIdAboveStrip above it) whose top left corner is at the element position; the strip
// shows where the window's pixels are not black. On each axis the value, held within
// [min, max], maps linearly onto the strip's travel: min puts the strip's top left corner on
// the window's, max moves the strip by its size less the window's size (one frame). An axis
// with min == max does not move.
struct MovingImageElement {
  ElementHeader header;
  MODULE_VAR sourceVarX{};
  ElementCallback callbackX = nullptr;
  FLOAT64 minX = 0.0;
  FLOAT64 maxX = 0.0;
  void* lagX = nullptr;
  MODULE_VAR sourceVarY{};
  ElementCallback callbackY = nullptr;
  FLOAT64 minY = 0.0;
  FLOAT64 maxY = 0.0;
  void* lagY = nullptr;
  MovingImageRunTime host{};  // host
  // As the icon's: the host's own moving images stand 0xf8 bytes apart.
  std::uint32_t reserved = 0;
};

#if defined(_WIN32) && !defined(_WIN64)
#pragma pack(pop)
#endif

}  // namespace merrow::gauge
