// Properties every built gauge module holds, read from its own records and resources: each
// element's pictures lie inside the picture that holds them, every mouse area sends key events
// fsim acts on, and each lamp's pictures stand over the lamp's socket in the face.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <ios>
#include <string>
#include <vector>

#include "sim/model/instrument_keys.h"
#include "sim/model/key_events.h"
#include "sim/model/panel_variables.h"
#include "sim/model/state.h"
#include "tests/gauge_properties/installed_gauge.h"

namespace merrow::tests {
namespace {

using gauge::ElementKind;
using gauge::MouseRectType;
using gauge::PixelBox;

// The built modules, one UTF-8 path a line.
std::vector<std::string> BuiltModules() {
  std::ifstream list(MERROW_GAUGE_MODULE_LIST);
  std::vector<std::string> paths;
  for (std::string line; std::getline(list, line);) {
    if (!line.empty()) paths.push_back(line);
  }
  return paths;
}

std::string TestNameOf(const testing::TestParamInfo<std::string>& info) {
  std::string name = info.param.substr(info.param.find_last_of('/') + 1);
  name = name.substr(0, name.size() - 4);  // ".gau"
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

bool Inside(const PixelBox& inner, const PixelBox& outer) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

std::string Shown(const PixelBox& box) {
  return "(" + std::to_string(box.x) + ", " + std::to_string(box.y) + ") " +
         std::to_string(box.width) + " x " + std::to_string(box.height);
}

// Needles turn and sliders move: what they hold in their lists is drawn after them, but lies
// on the picture beneath, the nearest element that stands still.
bool StandsStill(const TreeElement& placed) {
  const ElementKind kind = placed.element->kind;
  return kind != ElementKind::kNeedle && kind != ElementKind::kSlider;
}

const TreeElement* HoldingElement(const TreeElement& placed) {
  const TreeElement* holder = placed.parent;
  while (holder != nullptr && !StandsStill(*holder)) holder = holder->parent;
  return holder;
}

// The boxes an element covers at its position: each of its pictures, a string's box; a needle
// only its pivot, as its picture turns about it.
std::vector<PixelBox> Covered(const TreeElement& placed) {
  const gauge::ElementHeader& element = *placed.element;
  if (element.kind == ElementKind::kString) {
    const auto& text = reinterpret_cast<const gauge::StringElement&>(element);
    return {{element.position.x, element.position.y, text.size.x, text.size.y}};
  }
  if (element.kind == ElementKind::kNeedle) return {{element.position.x, element.position.y, 1, 1}};
  std::vector<PixelBox> boxes;
  for (const sim::render::PaletteBitmap& image : placed.images) {
    boxes.push_back({element.position.x, element.position.y, image.width(), image.height()});
  }
  return boxes;
}

class GaugeProperties : public testing::TestWithParam<std::string> {
 protected:
  InstalledGauge gauge{GetParam()};
};

TEST_P(GaugeProperties, EveryPictureIsCarriedAndLiesInsideThePictureThatHoldsIt) {
  for (const auto& placed : gauge.tree()) {
    for (const std::string& missing : placed->missingBitmaps) {
      ADD_FAILURE() << missing << " is not among the module's resources";
    }
    const TreeElement* holder = HoldingElement(*placed);
    if (holder == nullptr) continue;
    for (const PixelBox& box : Covered(*placed)) {
      for (const PixelBox& holding : Covered(*holder)) {
        EXPECT_TRUE(Inside(box, holding))
            << placed->name << " covers " << Shown(box) << ", outside " << holder->name << " at "
            << Shown(holding);
      }
    }
  }
}

TEST_P(GaugeProperties, EveryMouseAreaSendsKeyEventsFsimActsOn) {
  sim::SimState state;
  sim::PanelVariables variables(state);
  sim::KeyEvents fsimKeys;
  sim::AddInstrumentKeyEffects(fsimKeys, variables);
  for (const gauge::MOUSERECT* rect : gauge.mouseRects()) {
    if (rect->type != MouseRectType::kChild) continue;
    const std::string name = "the area at " + Shown(rect->box);
    if (rect->eventId != 0) {
      EXPECT_TRUE(fsimKeys.HasEffect(rect->eventId))
          << name << " sends 0x" << std::hex << rect->eventId << ", which fsim ignores";
    } else if (rect->function != nullptr) {
      for (const std::uint32_t event : gauge.PressWithFunction(*rect)) {
        EXPECT_TRUE(fsimKeys.HasEffect(event))
            << name << " triggers 0x" << std::hex << event << ", which fsim ignores";
      }
    } else {
      ADD_FAILURE() << name << " has neither a key event nor a mouse function";
    }
  }
}

// Each picture has a palette of its own, so a colour of the face may come out a few steps off.
constexpr int kPaletteStepsApart = 8;

bool Alike(const sim::render::Pixel& a, const sim::render::Pixel& b) {
  return std::abs(a.r - b.r) <= kPaletteStepsApart && std::abs(a.g - b.g) <= kPaletteStepsApart &&
         std::abs(a.b - b.b) <= kPaletteStepsApart;
}

// A lamp's pictures carry, around the glass, the face as it lies under their place, so that
// the lamp sits in its socket: each picture's outer border is the face's pixels beneath it
// (where a transparent lamp leaves the face to show, nothing is compared).
TEST_P(GaugeProperties, EachLampStandsOverItsSocketInTheFace) {
  for (const auto& placed : gauge.tree()) {
    const gauge::ElementHeader& lamp = *placed->element;
    const TreeElement* holder = HoldingElement(*placed);
    if (lamp.kind != ElementKind::kIcon || holder == nullptr || holder->images.empty()) continue;
    const sim::render::PaletteBitmap& face = holder->images.front();
    const gauge::PixelPoint faceAt = holder->element->position;
    const bool transparent = (lamp.imageFlags & gauge::kImageTransparent) != 0;
    for (std::size_t frame = 0; frame < placed->images.size(); ++frame) {
      const sim::render::PaletteBitmap& picture = placed->images[frame];
      int differing = 0;
      int compared = 0;
      for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
          const bool border =
              x == 0 || y == 0 || x == picture.width() - 1 || y == picture.height() - 1;
          const sim::render::Pixel own = picture.Colour(picture.IndexAt(x, y));
          if (!border || (transparent && own.r == 0 && own.g == 0 && own.b == 0)) continue;
          const int faceX = lamp.position.x - faceAt.x + x;
          const int faceY = lamp.position.y - faceAt.y + y;
          const sim::render::Pixel under = face.Colour(face.IndexAt(faceX, faceY));
          ++compared;
          if (!face.Contains(faceX, faceY) || !Alike(own, under)) ++differing;
        }
      }
      EXPECT_EQ(differing, 0) << placed->name << " frame " << frame << ": " << differing << " of "
                              << compared << " border pixels differ from " << holder->name
                              << " beneath";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BuiltModules, GaugeProperties, testing::ValuesIn(BuiltModules()),
                         TestNameOf);

}  // namespace
}  // namespace merrow::tests
