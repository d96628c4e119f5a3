#pragma once
// The fuel computer's pictures: its square face (a framed panel with the readout window, two
// lamp sockets above it, five page buttons with lamp sockets, and the two transfer switches
// either side of the reset button) and its 16 x 16 lamps. The face is the gauge's root image,
// so it is opaque everywhere. The lamps are drawn without transparency (their elements lack
// the transparency flag), so outside their ring they carry the face as it lies under them;
// every lamp place of one colour has the same face around it. Positions are pixels of the
// face, origin top left.

#include <array>

#include "tools/gaugeart/art_canvas.h"

namespace merrow::tools {

struct PixelPoint {
  int x = 0;
  int y = 0;
};

struct PixelBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

inline constexpr int kTankwiseFaceSize = 302;
inline constexpr int kTankwiseLampSize = 16;

// Where the gauge places its readout string, its lamps (top-left corners) and its click areas.
inline constexpr PixelBox kTankwiseReadoutBox{56, 90, 194, 68};
inline constexpr PixelPoint kTankwiseLowFuelLamp{125, 39};
inline constexpr PixelPoint kTankwiseTransferLamp{169, 39};
inline constexpr std::array<PixelPoint, 5> kTankwisePageLamps{
    {{60, 193}, {100, 193}, {145, 193}, {190, 193}, {230, 193}}};
inline constexpr std::array<PixelBox, 5> kTankwisePageButtons{{{50, 180, 30, 25},
                                                               {90, 180, 30, 25},
                                                               {135, 180, 30, 25},
                                                               {180, 180, 30, 25},
                                                               {220, 180, 30, 25}}};
inline constexpr PixelBox kTankwiseLeftTransferSwitch{80, 220, 30, 30};
inline constexpr PixelBox kTankwiseResetButton{130, 230, 30, 30};
inline constexpr PixelBox kTankwiseRightTransferSwitch{180, 220, 30, 30};

RgbPicture DrawTankwiseFace();
RgbPicture DrawTankwiseGreenLamp();
RgbPicture DrawTankwiseRedLamp();

}  // namespace merrow::tools
