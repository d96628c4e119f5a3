/*
 * Binds the ADF drum logic to the host's gauge framework: a face with five drums as children, six
 * click areas and a gauge header whose routines run the hooks below. On an update the hook fetches
 * both frequency words and steps the drums, leaving the result in adfDrums.display. The drum
 * callbacks then read that array while the elements are updated, so the hook has to run before
 * them.
 */
#include "gauges/instruments/adf/adf_radio.h"

#include "gauges/framework/gauge_routines.h"
#include "gauges/instruments/drums/radio_records.h"

namespace merrow::adf {

using gauge::ElementHeader;
using gauge::FailureAction;
using gauge::FailureKey;
using gauge::FailureRecord;
using gauge::FLOAT64;
using gauge::MODULE_VAR;
using gauge::MouseCursor;

namespace {

constexpr std::uint32_t kHelpId = 0xa424;
constexpr std::uint32_t kClickRepeated = gauge::kMouseLeftClick | gauge::kMouseRepeat;

// Only the thousands drum is given this list. The empty record at the end is its terminator and
// must stay last.
FailureRecord thousandsFailures[] = {
    {FailureKey::kElectrical, FailureAction::kDoNotDraw, 0},
    {FailureKey::kAdf, FailureAction::kNone, 0},
    {},
};

// A callback is not told which drum it serves, so the index is fixed at compile time, one instance
// per drum. It reads display without stepping it, so extra calls do not speed up the roll.
template <std::size_t Drum>
FLOAT64 DrumStanding(MODULE_VAR*) {
  return adfDrums.display[Drum];
}

ElementHeader* const kDrumList[] = {
    &drumElements[0].header, &drumElements[1].header, &drumElements[2].header,
    &drumElements[3].header, &drumElements[4].header, nullptr,
};

ElementHeader* elementList[] = {&face.header, nullptr};

gauge::StandardGauge standardGauge{&face, keyAreas, &adfHeader};

struct RadioHooks {
  static void AfterInstall() {
    gauge::initialize_var(&hundredsToUnitsVar);
    gauge::initialize_var(&thousandsAndTenthsVar);
  }
  static void BeforeUpdate() {
    gauge::lookup_var(&hundredsToUnitsVar);
    gauge::lookup_var(&thousandsAndTenthsVar);
    // Both words must be fresh here, as the targets combine them: 0x345 and 0x102 give 1, 3, 4, 5,
    // 2. One call is one step of the roll, so a second call per update would double its speed.
    UpdateAdfDrums(adfDrums, gauge::VarBcd(hundredsToUnitsVar),
                   gauge::VarBcd(thousandsAndTenthsVar));
  }
};

}  // namespace

AdfDrums adfDrums{};

gauge::StaticElement face = drums::Face(kFaceBitmap, kDrumList, &adfHeader);

// Array index, DrumStanding index and DrumValues order must agree, or a drum shows another's
// digit. The drums stand 30 pixels apart, except for 40 before the tenths.
gauge::MovingImageElement drumElements[kDrumCount] = {
    drums::Drum(kDigitStripBitmap, {1, 5}, gauge::Guarded<&DrumStanding<0>>, &adfHeader,
                thousandsFailures),
    drums::Drum(kDigitStripBitmap, {31, 5}, gauge::Guarded<&DrumStanding<1>>, &adfHeader),
    drums::Drum(kDigitStripBitmap, {61, 5}, gauge::Guarded<&DrumStanding<2>>, &adfHeader),
    drums::Drum(kDigitStripBitmap, {91, 5}, gauge::Guarded<&DrumStanding<3>>, &adfHeader),
    drums::Drum(kDigitStripBitmap, {131, 5}, gauge::Guarded<&DrumStanding<4>>, &adfHeader),
};

MODULE_VAR hundredsToUnitsVar{.id = kHundredsToUnitsToken};
MODULE_VAR thousandsAndTenthsVar{.id = kThousandsAndTenthsToken};

gauge::MOUSERECT keyAreas[kMouseRecordCount] = {
    drums::OuterArea(kHelpId),
    drums::KeyArea({26, 0, 24, 46}, MouseCursor::kUpArrow, kClickRepeated, 0x10070),
    drums::KeyArea({0, 0, 24, 46}, MouseCursor::kDownArrow, kClickRepeated, 0x10082),
    drums::KeyArea({82, 0, 24, 46}, MouseCursor::kUpArrow, kClickRepeated, 0x10071),
    drums::KeyArea({55, 0, 24, 46}, MouseCursor::kDownArrow, kClickRepeated, 0x10083),
    drums::KeyArea({138, 0, 24, 46}, MouseCursor::kUpArrow, kClickRepeated, 0x10072),
    drums::KeyArea({110, 0, 24, 46}, MouseCursor::kDownArrow, kClickRepeated, 0x10084),
    drums::EndOfOuterArea(),
    drums::EndOfAreas(),
};

gauge::GaugeHeader adfHeader =
    gauge::MakeGaugeHeader<standardGauge, RadioHooks>("Zedra_adf", elementList, 83);

}  // namespace merrow::adf

namespace merrow::gauge {

GaugeLinkage Linkage = OneGaugeLinkage(adf::adfHeader);

}  // namespace merrow::gauge
