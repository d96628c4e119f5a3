#pragma once
// The rules of one element kind, as the host applies them to an element record of that kind:
// install (its bitmaps and the host's fields of the record), update (its variables and
// callbacks, in the form of their slots), layout (where it is drawn), drawing, and what
// `state` shows of it. Each kind is one type implementing ElementKindRules; element_kinds.h
// holds the table of them. The host keeps what it needs of an element between services in
// its own ElementState, and writes the record's host fields only.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gauges/framework/panel_contract.h"
#include "sim/panel/element_report.h"
#include "sim/render/bitmap.h"
#include "sim/render/canvas.h"
#include "sim/render/elements.h"
#include "sim/render/text_rasterizer.h"
#include "sim/script/json.h"

namespace merrow::sim::panel {

// The bitmaps the host loaded for one element: the image of a static image, needle or
// slider, an icon's images in order, a moving image's strip and its window.
struct ElementImages {
  std::vector<render::PaletteBitmap> images;
  std::optional<render::PaletteBitmap> window;
};

// Where an element is drawn, relative to its gauge: laid out at install and on each update.
struct ElementLayout {
  render::Point topLeft;                     // of the image at rest (a needle unturned)
  std::optional<render::Point> stripOffset;  // moving images with both bitmaps
};

// What the host keeps of one element beside its record.
struct ElementState {
  ElementImages images;
  std::array<double, 2> values{};  // the last update's: needles and icons [0], else x and y
  double angleDegrees = 0.0;       // needles: the turn drawn
  ElementLayout layout;
  gauge::LoadedImage loadedImage{};  // static images: the record their image field points to
  std::vector<char> text;            // strings: the buffer their text field points to
};

// What a kind's rules ask of the host.
class ElementHost {
 public:
  // initialize_var: points the variable at its source; a variable without id is cleared.
  virtual void Initialize(gauge::MODULE_VAR& var) = 0;
  // lookup_var: sets the variable's value from the panel variables; a variable without id
  // stays, one never initialised is only initialised.
  virtual void LookUp(gauge::MODULE_VAR& var) = 0;
  // A bitmap of the element's module; none, with the problem told, when it cannot be had.
  // role names the element in the problem.
  virtual std::optional<render::PaletteBitmap> LoadBitmap(std::int32_t resourceId,
                                                          std::string_view role) = 0;
  virtual void Problem(std::string text) = 0;

 protected:
  ~ElementHost() = default;
};

struct DrawTarget {
  render::Canvas& canvas;
  render::TextRasterizer& fonts;
  render::Point place;  // of the gauge on the canvas
};

class ElementKindRules {
 public:
  virtual ~ElementKindRules() = default;

  virtual gauge::ElementKind kind() const = 0;
  // As `state` names it.
  virtual std::string_view stateName() const = 0;
  // As problems name it.
  virtual std::string_view problemName() const = 0;

  // Loads the element's bitmaps.
  virtual ElementImages LoadImages(const gauge::ElementHeader& element,
                                   ElementHost& host) const = 0;
  // Fills the record's host fields from the state at install (and initialises its variables);
  // with no state, clears them as the element is killed.
  virtual void Install(gauge::ElementHeader& element, ElementState* state, ElementHost* host) const;
  virtual void Update(gauge::ElementHeader& element, ElementState& state,
                      ElementHost& host) const = 0;
  virtual ElementLayout LayOut(const gauge::ElementHeader& element,
                               const ElementState& state) const = 0;
  // Writes the state's layout and values into the record's host fields.
  virtual void Publish(gauge::ElementHeader& element, const ElementState& state) const;
  // How far the element reaches from its position.
  virtual gauge::PixelPoint Extent(const gauge::ElementHeader& element,
                                   const ElementState& state) const;
  // Whether the element has what it takes to be drawn (hidden or not).
  virtual bool CanDraw(const gauge::ElementHeader& element, const ElementState& state) const = 0;
  // Only when CanDraw.
  virtual void Draw(const gauge::ElementHeader& element, const ElementState& state,
                    DrawTarget& target) const = 0;
  // Fills the kind's own fields of the report.
  virtual void Describe(const gauge::ElementHeader& element, const ElementState& state,
                        ElementReport& report) const = 0;
  // Writes the kind's own fields of a report as `state` shows them.
  virtual void WriteState(const ElementReport& report, JsonWriter& json) const = 0;
};

// The record of the element's kind, which starts with its ElementHeader.
template <typename Record>
Record& RecordOf(gauge::ElementHeader& element) {
  return *reinterpret_cast<Record*>(&element);
}
template <typename Record>
const Record& RecordOf(const gauge::ElementHeader& element) {
  return *reinterpret_cast<const Record*>(&element);
}

// The element's one bitmap (a static image, needle or slider): none without a resource id.
ElementImages LoadSingleImage(const gauge::ElementHeader& element, std::string_view role,
                              ElementHost& host);
// The callback's result for the variable, else the variable's number.
double CallOr(gauge::ElementCallback callback, gauge::MODULE_VAR& var);
// The callback's result for the variable's number, else that number.
double CallOr(gauge::ValueCallback callback, gauge::MODULE_VAR& var);
// Each variable of the element initialised, as at install.
void InitializeVars(gauge::MODULE_VAR* vars, std::size_t count, ElementHost& host);
render::Point PointOf(gauge::PixelPoint point);

}  // namespace merrow::sim::panel
