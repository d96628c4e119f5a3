/*
 * Lists the host-owned fields of a module's records as address, size and name, and compares their
 * bytes with an earlier copy. The AddHostFields overloads build the list, with the element one
 * calling the variable one for each source variable. TakeSnapshot then joins the bytes in list
 * order without separators, so FirstChanged must get the same list in the same order to find each
 * field's bytes again.
 */
#include "sim/panel/host_fields.h"

#include <cstdio>
#include <cstring>

#include "sim/panel/element_kinds.h"

namespace merrow::sim::panel {
namespace {

// Stores the field's address, not its value, so the record must outlive the list. For an array
// member Field is the array type, and sizeof covers the whole array.
template <typename Field>
void Add(std::vector<HostField>& into, const Field& field, std::string name) {
  into.push_back({reinterpret_cast<const std::byte*>(&field), sizeof field, std::move(name)});
}

// Pads to at least two hex digits: id 5 gives "variable 0x05" and 0x1A3 gives "variable 0x1A3".
// Even eight digits fit the 32 characters.
std::string VarName(const gauge::MODULE_VAR& var) {
  char text[32];
  std::snprintf(text, sizeof text, "variable 0x%02X", static_cast<unsigned>(var.id));
  return text;
}

}  // namespace

void AddHostFields(const gauge::GaugeHeader& header, std::vector<HostField>& into) {
  const std::string of = "the gauge header's ";
  Add(into, header.installHandle, of + "install handle");
  Add(into, header.scaleX, of + "x scale");
  Add(into, header.scaleY, of + "y scale");
  Add(into, header.window, of + "window");
  Add(into, header.panel, of + "panel");
  Add(into, header.place, of + "place");
}

void AddHostFields(const gauge::MODULE_VAR& var, const std::string& owner,
                   std::vector<HostField>& into) {
  const std::string of = owner + VarName(var) + "'s ";
  Add(into, var.hostPointer, of + "host pointer");
  Add(into, var.hostType, of + "host type");
}

// Names look like "element 3 (unknown, bitmap 12)'s parent", so a problem can point at one record.
// An element of unknown kind still gets its two common fields listed.
void AddHostFields(const gauge::ElementHeader& element, std::size_t index,
                   std::vector<HostField>& into) {
  const ElementKindRules* rules = RulesOf(element.kind);
  const std::string name = "element " + std::to_string(index) + " (" +
                           std::string(rules != nullptr ? rules->problemName() : "unknown") +
                           ", bitmap " + std::to_string(element.resourceId) + ")";
  const std::string of = name + "'s ";
  Add(into, element.previousPosition, of + "previous position");
  Add(into, element.parent, of + "parent");
  // The kind decides which larger record the header is taken to begin, so it must match the real
  // record, or the casts would read other memory as its fields.
  switch (element.kind) {
    case gauge::ElementKind::kStatic: {
      const auto& image = *reinterpret_cast<const gauge::StaticElement*>(&element);
      // Covers the pointer itself; a change inside the image it points to goes unnoticed.
      Add(into, image.image, of + "loaded image");
      Add(into, image.sourceImage, of + "source image");
      Add(into, image.reservedImages, of + "image records");
      Add(into, image.saveBuffer, of + "save buffer");
      break;
    }
    case gauge::ElementKind::kNeedle: {
      const auto& needle = *reinterpret_cast<const gauge::NeedleElement*>(&element);
      AddHostFields(needle.sourceVar, of, into);
      Add(into, needle.host, of + "run-time fields");
      break;
    }
    case gauge::ElementKind::kString: {
      const auto& string = *reinterpret_cast<const gauge::StringElement*>(&element);
      for (const gauge::MODULE_VAR& var : string.sourceVars) AddHostFields(var, of, into);
      Add(into, string.savedValues, of + "saved values");
      Add(into, string.text, of + "text buffer");
      Add(into, string.previousText, of + "previous text");
      Add(into, string.stringImage, of + "string image");
      Add(into, string.saveBuffer, of + "save buffer");
      Add(into, string.drawingHandles, of + "drawing handles");
      Add(into, string.charWidth, of + "character width");
      Add(into, string.saveGlobalSequence, of + "saved sequence");
      break;
    }
    case gauge::ElementKind::kSlider: {
      const auto& slider = *reinterpret_cast<const gauge::SliderElement*>(&element);
      AddHostFields(slider.sourceVarX, of + "x ", into);
      AddHostFields(slider.sourceVarY, of + "y ", into);
      Add(into, slider.images, of + "images");
      Add(into, slider.saveBuffer, of + "save buffer");
      break;
    }
    case gauge::ElementKind::kIcon: {
      const auto& icon = *reinterpret_cast<const gauge::IconElement*>(&element);
      AddHostFields(icon.sourceVar, of, into);
      Add(into, icon.switchCount, of + "switch count");
      Add(into, icon.images, of + "images");
      Add(into, icon.saveBuffer, of + "save buffer");
      break;
    }
    case gauge::ElementKind::kMovingImage: {
      const auto& moving = *reinterpret_cast<const gauge::MovingImageElement*>(&element);
      AddHostFields(moving.sourceVarX, of + "x ", into);
      AddHostFields(moving.sourceVarY, of + "y ", into);
      Add(into, moving.host, of + "run-time fields");
      break;
    }
  }
}

void TakeSnapshot(const std::vector<HostField>& fields, std::vector<std::byte>& snapshot) {
  // Clearing keeps the vector's capacity, so repeated snapshots of the same list need no new
  // allocation.
  snapshot.clear();
  for (const HostField& field : fields) {
    snapshot.insert(snapshot.end(), field.at, field.at + field.size);
  }
}

// Walks both in step: fields of 8, 4 and 4 bytes are compared at offsets 0, 8 and 12. The
// comparison is by bytes, so a number rewritten with the same bits counts as unchanged.
const HostField* FirstChanged(const std::vector<HostField>& fields,
                              const std::vector<std::byte>& snapshot) {
  std::size_t offset = 0;
  for (const HostField& field : fields) {
    // A snapshot too short for the field counts as a change, which also keeps memcmp inside the
    // buffer: with 12 bytes stored, the third field above is returned because 12 + 4 exceeds 12.
    if (offset + field.size > snapshot.size()) return &field;
    if (std::memcmp(field.at, snapshot.data() + offset, field.size) != 0) return &field;
    offset += field.size;
  }
  return nullptr;
}

}  // namespace merrow::sim::panel
