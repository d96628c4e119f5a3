/*
 * Runs string elements: Update refreshes the source variables and lets the module's callback write
 * into the record's text buffer, and Draw and Describe later read that buffer through TextOf. The
 * record is therefore the only link between updating and showing, and what is drawn is whatever
 * the last callback left there.
 */
#include "sim/panel/string_element.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "sim/panel/module_precision.h"
#include "sim/render/text.h"

namespace merrow::sim::panel {
namespace {

// The view points into the record without copying. A text that fills the buffer may have no
// terminator, so the length is capped at the buffer's size.
std::string_view TextOf(const gauge::StringElement& string) {
  return {string.text, strnlen(string.text, gauge::kStringTextBytes)};
}

std::string ColourText(std::uint32_t colour) {
  // Six digits are the minimum: 0xFF becomes 0x0000FF. Even eight digits with prefix and
  // terminator take 11 bytes, so 16 suffice.
  char text[16];
  std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(colour));
  return text;
}

}  // namespace

gauge::ElementKind StringKind::kind() const {
  return gauge::ElementKind::kString;
}
std::string_view StringKind::stateName() const {
  return "string";
}
std::string_view StringKind::problemName() const {
  return "string";
}

ElementImages StringKind::LoadImages(const gauge::ElementHeader&, ElementHost&) const {
  return {};
}

void StringKind::Initialize(gauge::ElementHeader& element, ElementHost& host) const {
  for (gauge::MODULE_VAR& var : RecordOf<gauge::StringElement>(element).sourceVars) {
    host.LookUp(var);
  }
}

void StringKind::Update(gauge::ElementHeader& element, ElementHost& host) const {
  auto& string = RecordOf<gauge::StringElement>(element);
  // The variables must be fresh before the callback reads them. They are looked up even when there
  // is no callback.
  for (gauge::MODULE_VAR& var : string.sourceVars) host.LookUp(var);
  if (string.callback != nullptr) {
    // Lives until the end of this block, so it spans the callback and nothing after it.
    const ModuleCall call;
    // The callback gets the first variable's address and can reach the others by index, as they
    // form one array.
    string.value = string.callback(&string.sourceVars[0]);
  }
}

ElementLayout StringKind::LayOut(const gauge::ElementHeader& element, const ElementImages&) const {
  return {PointOf(element.position), {}};
}

gauge::PixelPoint StringKind::Extent(const gauge::ElementHeader& element) const {
  return RecordOf<gauge::StringElement>(element).size;
}

bool StringKind::CanDraw(const gauge::ElementHeader& element, const ElementImages&) const {
  const auto& string = RecordOf<gauge::StringElement>(element);
  return string.size.x > 0 && string.size.y > 0;
}

void StringKind::Draw(const gauge::ElementHeader& element, const ElementImages&,
                      const ElementLayout& layout, DrawTarget& target) const {
  const auto& string = RecordOf<gauge::StringElement>(element);
  render::StringLook look;
  // A null font name becomes an empty one, since a string cannot be built from a null pointer.
  look.font = {string.fontName != nullptr ? string.fontName : "", string.fontWeight};
  look.foreground = string.foregroundColour;
  look.background = string.backgroundColour;
  look.drawFlags = string.textFlags;
  look.maxChars = string.maxChars;
  look.pixelSize = string.fontHeightPixels;
  render::DrawString(target.canvas, target.fonts, target.place + layout.topLeft, string.size.x,
                     string.size.y, TextOf(string), look);
}

void StringKind::Describe(const gauge::ElementHeader& element, ElementReport& report) const {
  const auto& string = RecordOf<gauge::StringElement>(element);
  report.text = TextOf(string);
  report.colour = string.foregroundColour;
}

void StringKind::WriteState(const ElementReport& report, JsonWriter& json) const {
  json.Key("text").String(report.text).Key("colour").String(ColourText(report.colour));
}

}  // namespace merrow::sim::panel
