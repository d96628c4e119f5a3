/*
 * Binds the COM drum logic to the host's gauge framework: a face with five drums, four click areas
 * and a gauge header that runs the hooks below. Before the elements are updated, the hook fetches
 * the single frequency word and steps the two linked drum pairs in comDrums. The drum callbacks
 * then only read the finished positions from comDrums.display.
 */
#include "gauges/instruments/comradio/com_radio.h"

#include "gauges/framework/gauge_routines.h"
#include "gauges/instruments/drums/radio_records.h"

namespace merrow::comradio {

using gauge::ElementHeader;
using gauge::FailureAction;
using gauge::FailureKey;
using gauge::FailureRecord;
using gauge::FLOAT64;
using gauge::MODULE_VAR;
using gauge::MouseCursor;

namespace {

constexpr std::uint32_t kHelpId = 0xa421;
// Without the repeat flag, unlike the ADF radio's areas.
constexpr std::uint32_t kClickOnce = gauge::kMouseLeftClick;

FailureRecord leadingOneFailures[] = {
    {FailureKey::kElectrical, FailureAction::kDoNotDraw, 0},
    {FailureKey::kCommunicationsRadio, FailureAction::kNone, 0},
    {},
};

template <std::size_t Drum>
FLOAT64 DrumStanding(MODULE_VAR*) {
  return comDrums.display[Drum];
}

ElementHeader* const kDrumList[] = {
    &drumElements[0].header, &drumElements[1].header, &drumElements[2].header,
    &drumElements[3].header, &drumElements[4].header, nullptr,
};

ElementHeader* elementList[] = {&face.header, nullptr};

// Passed to MakeGaugeHeader as a template argument, which ties the header's routines to this gauge
// at compile time.
gauge::StandardGauge standardGauge{&face, keyAreas, &comRadioHeader};

struct RadioHooks {
  static void AfterInstall() { gauge::initialize_var(&frequencyVar); }
  static void BeforeUpdate() {
    gauge::lookup_var(&frequencyVar);
    // Advances the roll by one step, so it belongs here once per update and not in the callbacks.
    // Going from 0x1900 to 0x2000, the first call moves 19 to 19.33 and leaves 1.33 and 9.33 for
    // the tens and units drums.
    UpdateComDrums(comDrums, gauge::VarBcd(frequencyVar));
  }
};

}  // namespace

ComDrums comDrums{};

gauge::StaticElement face = drums::Face(kFaceBitmap, kDrumList, &comRadioHeader);

// The order must match DrumValues, as the index picks the value shown. The last drum has a strip
// of its own: its value can rest at 2.5 or 7.5, between whole digits.
gauge::MovingImageElement drumElements[kDrumCount] = {
    drums::Drum(kDigitStripBitmap, {1, 5}, gauge::Guarded<&DrumStanding<0>>, &comRadioHeader,
                leadingOneFailures),
    drums::Drum(kDigitStripBitmap, {31, 5}, gauge::Guarded<&DrumStanding<1>>, &comRadioHeader),
    drums::Drum(kDigitStripBitmap, {61, 5}, gauge::Guarded<&DrumStanding<2>>, &comRadioHeader),
    drums::Drum(kDigitStripBitmap, {101, 5}, gauge::Guarded<&DrumStanding<3>>, &comRadioHeader),
    drums::Drum(kHundredthsStripBitmap, {131, 5}, gauge::Guarded<&DrumStanding<4>>,
                &comRadioHeader),
};

MODULE_VAR frequencyVar{.id = kFrequencyToken};

// Two pairs, down on the left and up on the right: the first starts at the whole megahertz drums,
// the second at the fraction drums.
gauge::MOUSERECT keyAreas[kMouseRecordCount] = {
    drums::OuterArea(kHelpId),
    drums::KeyArea({0, 0, 36, 46}, MouseCursor::kDownArrow, kClickOnce, 0x10064),
    drums::KeyArea({50, 0, 36, 46}, MouseCursor::kUpArrow, kClickOnce, 0x10065),
    drums::KeyArea({96, 0, 29, 46}, MouseCursor::kDownArrow, kClickOnce, 0x10066),
    drums::KeyArea({126, 0, 29, 36}, MouseCursor::kUpArrow, kClickOnce, 0x10067),
    drums::EndOfOuterArea(),
    drums::EndOfAreas(),
};

gauge::GaugeHeader comRadioHeader =
    gauge::MakeGaugeHeader<standardGauge, RadioHooks>("ZedraQen_COM_RADIO", elementList, 83);

}  // namespace merrow::comradio

namespace merrow::gauge {

GaugeLinkage Linkage = OneGaugeLinkage(comradio::comRadioHeader);

}  // namespace merrow::gauge
