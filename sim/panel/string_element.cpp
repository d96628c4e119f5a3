/*
 * Applies the rules of an element whose text the module's callback writes into a buffer the state
 * owns. Install sizes the buffer and hands its address to the record, Update refreshes the
 * variables, runs the callback and checks for an overrun, and Draw and Describe read the text
 * back. The length limit is read from the module's record anew at each step, so the buffer's real
 * size is compared with it before use.
 */
#include "sim/panel/string_element.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "sim/render/text.h"

namespace merrow::sim::panel {
namespace {

// Bytes past the buffer the host fills with kGuardByte and checks after each callback.
constexpr std::size_t kGuardBytes = 16;
// Not zero, so a terminator written one byte too far is noticed too.
constexpr char kGuardByte = '\x5A';

// The extra byte is the terminator's: maxChars 4 needs 5 bytes. Widening first keeps the sum from
// wrapping.
std::size_t BufferBytes(const gauge::StringElement& string) {
  return std::size_t{string.maxChars} + 1;
}

// The view points into the state's buffer and lasts only as long as that does. It is empty before
// Install or when maxChars asks for more bytes than the state holds, and strnlen ends it at the
// limit if no terminator was written.
std::string_view TextOf(const gauge::StringElement& string, const ElementState& state) {
  if (state.text.size() < BufferBytes(string)) return {};
  return {state.text.data(), strnlen(state.text.data(), BufferBytes(string))};
}

std::string ColourText(std::uint32_t colour) {
  // The format pads to six digits but does not cut: a full 32-bit value takes ten characters,
  // which still fit.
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

void StringKind::Install(gauge::ElementHeader& element, ElementState* state,
                         ElementHost* host) const {
  auto& string = RecordOf<gauge::StringElement>(element);
  // No state means no buffer, so the record must not keep the address of an earlier one.
  if (state == nullptr) {
    string.text = nullptr;
    return;
  }
  // Everything becomes guard bytes first, then the module's part is zeroed so that the text starts
  // empty. With maxChars 4 that is 5 zero bytes followed by 16 guard bytes.
  state->text.assign(BufferBytes(string) + kGuardBytes, kGuardByte);
  std::fill_n(state->text.begin(), BufferBytes(string), '\0');
  // Taken after assign, which may move the storage. Resizing the text later would leave the module
  // with a stale address.
  string.text = state->text.data();
  if (host != nullptr) InitializeVars(string.sourceVars, gauge::kStringSourceVars, *host);
}

void StringKind::Update(gauge::ElementHeader& element, ElementState& state,
                        ElementHost& host) const {
  auto& string = RecordOf<gauge::StringElement>(element);
  // All variables are refreshed, though the callback is passed just the first; it can read the
  // others from its own record.
  for (gauge::MODULE_VAR& var : string.sourceVars) host.LookUp(var);
  // Without a callback, values[0] keeps its earlier number and the guard bytes are not checked.
  if (string.callback == nullptr) return;
  state.values[0] = CallOr(string.callback, string.sourceVars[0]);
  const std::size_t bytes = BufferBytes(string);
  // If maxChars no longer matches the size given at Install, the guard's offset is unknown and the
  // check is skipped.
  if (state.text.size() == bytes + kGuardBytes &&
      std::any_of(state.text.begin() + static_cast<std::ptrdiff_t>(bytes), state.text.end(),
                  [](char byte) { return byte != kGuardByte; })) {
    host.Problem("the string element's callback wrote past its text buffer of " +
                 std::to_string(bytes) + " bytes");
    // Restored so that the next update reports only a new overrun.
    std::fill(state.text.begin() + static_cast<std::ptrdiff_t>(bytes), state.text.end(),
              kGuardByte);
  }
}

ElementLayout StringKind::LayOut(const gauge::ElementHeader& element, const ElementState&) const {
  return {PointOf(element.position), {}};
}

gauge::PixelPoint StringKind::Extent(const gauge::ElementHeader& element,
                                     const ElementState&) const {
  return RecordOf<gauge::StringElement>(element).size;
}

bool StringKind::CanDraw(const gauge::ElementHeader& element, const ElementState&) const {
  const auto& string = RecordOf<gauge::StringElement>(element);
  return string.size.x > 0 && string.size.y > 0;
}

void StringKind::Draw(const gauge::ElementHeader& element, const ElementState& state,
                      DrawTarget& target) const {
  const auto& string = RecordOf<gauge::StringElement>(element);
  render::StringLook look;
  // The name may fill its array with no terminator, so the array's size bounds the read.
  look.font = {std::string(string.fontName, strnlen(string.fontName, gauge::kFontNameBytes)),
               string.fontWeight};
  look.foreground = string.foregroundColour;
  look.background = string.backgroundColour;
  look.drawFlags = string.textFlags;
  look.maxChars = string.maxChars;
  look.pixelSize = string.charHeight;
  look.opaqueBackground = (element.imageFlags & gauge::kImageTransparent) == 0;
  render::DrawString(target.canvas, target.fonts, target.place + state.layout.topLeft,
                     string.size.x, string.size.y, TextOf(string, state), look);
}

void StringKind::Describe(const gauge::ElementHeader& element, const ElementState& state,
                          ElementReport& report) const {
  const auto& string = RecordOf<gauge::StringElement>(element);
  report.text = TextOf(string, state);
  report.colour = string.foregroundColour;
}

void StringKind::WriteState(const ElementReport& report, JsonWriter& json) const {
  json.Key("text").String(report.text).Key("colour").String(ColourText(report.colour));
}

}  // namespace merrow::sim::panel
