/*
 * Ties output paths to the functions that draw them. AllArt returns a list of deferred drawings,
 * and FileBytes runs the one that belongs to a piece and encodes the result. Drawing functions
 * give true-colour pictures, so the entries pass them through Quantize to get the palette bitmap
 * that the encoders take.
 */
#include "tools/gaugeart/art_catalog.h"

#include "tools/gaugeart/coursetx_art.h"
#include "tools/gaugeart/flying_boat_art.h"
#include "tools/gaugeart/icon_file.h"
#include "tools/gaugeart/lamp_art.h"
#include "tools/gaugeart/radio_art.h"
#include "tools/gaugeart/tankwise_art.h"
#include "tools/gaugeart/throttle_art.h"

namespace merrow::tools {

// The lambdas run only when a piece is asked for, so building the list draws nothing, and a
// drawing that throws does so at that later call. Entries with two members leave encode empty,
// which selects the BMP route in FileBytes. Pictures used under two paths, such as the drum
// window, are drawn anew for each.
std::vector<ArtPiece> AllArt() {
  return {
      {"smokelamp/4096.bmp", [] { return Quantize(DrawRingedLamp(65, DullRedGlass())); }},
      {"smokelamp/8192.bmp", [] { return Quantize(DrawRingedLamp(65, BrightRedGlass())); }},
      {"tankwise/1000.bmp", [] { return Quantize(DrawTankwiseFace()); }},
      {"tankwise/2003.bmp", [] { return Quantize(DrawTankwiseGreenLamp()); }},
      {"tankwise/2009.bmp", [] { return Quantize(DrawTankwiseRedLamp()); }},
      {"companion/MerrowZevFT.ico",
       [] { return Quantize(DrawFlyingBoatIcon(kProgramIconLargeSize)); },
       [] {
         // The icon file holds two pictures, the large one first, each from its own call with its
         // size. The draw member above gives the large one alone.
         return EncodeIco({Quantize(DrawFlyingBoatIcon(kProgramIconLargeSize)),
                           Quantize(DrawFlyingBoatIcon(kProgramIconSmallSize))});
       }},
      {"throttle/4096.bmp", [] { return Quantize(DrawTransparent(kThrottleBackgroundSize)); }},
      {"throttle/8192.bmp", [] { return Quantize(DrawInnerLever(kLeftInnerLeverSize)); }},
      {"throttle/8195.bmp", [] { return Quantize(DrawInnerLever(kRightInnerLeverSize)); }},
      {"throttle/12288.bmp", [] { return Quantize(DrawTransparent(kLeftMiddleLeverSize)); }},
      {"throttle/12291.bmp", [] { return Quantize(DrawTransparent(kRightMiddleLeverSize)); }},
      {"throttle/16384.bmp", [] { return Quantize(DrawOuterLever(kLeftOuterLeverSize)); }},
      {"throttle/16387.bmp", [] { return Quantize(DrawOuterLever(kRightOuterLeverSize)); }},
      {"coursetx/4000.bmp", [] { return Quantize(DrawCourseFace()); }},
      {"coursetx/5000.bmp", [] { return Quantize(DrawCourseCard()); }},
      {"coursetx/6000.bmp", [] { return Quantize(DrawCourseKnob()); }},
      {"coursetx/7000.bmp", [] { return Quantize(DrawCourseIndex()); }},
      {"adf/1000.bmp",
       [] { return Quantize(DrawRadioFace(kAdfFaceSize, kAdfDecimalPoint, kAdfLegend)); }},
      {"adf/2010.bmp", [] { return Quantize(DrawDigitStrip(kDigitStripDigits)); }},
      {"adf/2013.bmp", [] { return Quantize(DrawDrumWindow()); }},
      {"comradio/1000.bmp",
       [] { return Quantize(DrawRadioFace(kComFaceSize, kComDecimalPoint, kComLegend)); }},
      {"comradio/2010.bmp", [] { return Quantize(DrawDigitStrip(kDigitStripDigits)); }},
      {"comradio/2013.bmp", [] { return Quantize(DrawDrumWindow()); }},
      {"comradio/2030.bmp", [] { return Quantize(DrawDigitStrip(kHundredthsStripDigits)); }},
      {"comradio/2033.bmp", [] { return Quantize(DrawDrumWindow()); }},
  };
}

// An encode function takes precedence, and draw is then not called at all. An entry without encode
// must have draw set, since calling an empty std::function throws.
std::vector<std::uint8_t> FileBytes(const ArtPiece& piece) {
  return piece.encode ? piece.encode() : EncodeBmp(piece.draw());
}

}  // namespace merrow::tools
