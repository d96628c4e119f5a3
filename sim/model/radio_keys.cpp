/*
 * Steps the tuned ADF and COM frequencies by one knob click. StepAdf and StepCom decode one field
 * of the BCD words to a plain number, step and wrap it, and put it back beside the untouched
 * fields. AddRadioKeys ties them to key events: each effect reads the current words from the panel
 * variables, steps them and stores the result, so no tuning state is kept here. The text functions
 * decode the same words for display.
 */
#include "sim/model/radio_keys.h"

#include <fmt/format.h>

namespace merrow::sim {
namespace {

constexpr std::uint32_t kAdfLowestHundreds = 1;
constexpr std::uint32_t kAdfHighestHundreds = 17;
constexpr std::uint32_t kComLowestMegahertz = 18;  // 118 MHz less the leading 1
constexpr std::uint32_t kComHighestMegahertz = 36;
constexpr std::uint32_t kChannelKilohertz = 25;
// 40 channels of 25 kHz fill one megahertz exactly, so wrapping the channel number wraps the
// fraction.
constexpr std::uint32_t kChannelCount = 40;

// Adds the digits from the lowest up: 0x36 is 6 + 3 * 10 = 36. A digit above 9 counts as its
// value, so 0x1A gives 20.
std::uint32_t FromBcd(std::uint32_t word) {
  std::uint32_t value = 0;
  std::uint32_t weight = 1;
  for (; word != 0; word >>= 4, weight *= 10) value += (word & 0xF) * weight;
  return value;
}

std::uint32_t ToBcd(std::uint32_t value) {
  std::uint32_t word = 0;
  for (int shift = 0; value != 0; shift += 4, value /= 10) word |= (value % 10) << shift;
  return word;
}

std::uint32_t Digit(std::uint32_t word, int shift) {
  return (word >> shift) & 0xF;
}

// The digit must fit four bits or it would spill into the next field; callers pass values below
// 10.
std::uint32_t WithDigit(std::uint32_t word, int shift, std::uint32_t digit) {
  return (word & ~(0xFu << shift)) | (digit << shift);
}

// One step within lowest to highest, wrapping at both ends.
std::uint32_t StepInRange(std::uint32_t value, std::uint32_t lowest, std::uint32_t highest,
                          KnobTurn turn) {
  // From the highest value, or from outside the range, an up turn lands on the lowest: in 1 to 17,
  // both 17 and 0 go to 1.
  if (turn == KnobTurn::kUp) return value < lowest || value >= highest ? lowest : value + 1;
  return value <= lowest || value > highest ? highest : value - 1;
}

std::uint32_t StepCyclic(std::uint32_t value, std::uint32_t count, KnobTurn turn) {
  // Adding count before taking 1 keeps the unsigned value from running below zero: 0 down in 100
  // is 99 % 100 = 99.
  return turn == KnobTurn::kUp ? (value + 1) % count : (value + count - 1) % count;
}

// The fraction's kHz from its two digits: a hundredths digit of 2 or 7 stands for .x25 or .x75.
std::uint32_t FractionKilohertz(std::uint32_t frequencyWord) {
  const std::uint32_t hundredths = Digit(frequencyWord, 0);
  return Digit(frequencyWord, 4) * 100 + hundredths * 10 +
         (hundredths == 2 || hundredths == 7 ? 5 : 0);
}

std::uint32_t StepChannel(std::uint32_t frequencyWord, KnobTurn turn) {
  const std::uint32_t kilohertz = FractionKilohertz(frequencyWord);
  std::uint32_t channel = 0;
  if (turn == KnobTurn::kUp) {
    // Upwards the division rounds down: 980 kHz gives 39, and (39 + 1) % 40 is channel 0.
    channel = (kilohertz / kChannelKilohertz + 1) % kChannelCount;
  } else {
    // Downwards it rounds up, so a fraction between channels does not skip one: 980 gives 1004 /
    // 25 = 40, then channel 39, which is 975 kHz.
    const std::uint32_t atOrAbove = (kilohertz + kChannelKilohertz - 1) / kChannelKilohertz;
    channel = atOrAbove == 0 ? kChannelCount - 1 : atOrAbove - 1;
  }
  const std::uint32_t stepped = channel * kChannelKilohertz;
  // The final 5 kHz has no digit in the word: 975 is stored as 0x97, and FractionKilohertz adds
  // the 5 back.
  return (frequencyWord & ~0xFFu) | ((stepped / 100) << 4) | (stepped % 100 / 10);
}

void AddAdfKnob(KeyEvents& keyEvents, PanelVariables& variables, std::uint32_t eventId,
                AdfKnob knob, KnobTurn turn) {
  keyEvents.AddEffect(eventId, [&variables, knob, turn](std::uint32_t) {
    // Both words are read before either is stored, because a hundreds step can change the two
    // together. The event's parameter is ignored.
    const AdfWords words{variables.Get(kAdfHundredsToUnitsToken).bcd,
                         variables.Get(kAdfThousandsAndTenthsToken).bcd};
    const AdfWords stepped = StepAdf(words, knob, turn);
    variables.SetBcd(kAdfHundredsToUnitsToken, stepped.hundredsToUnits);
    variables.SetBcd(kAdfThousandsAndTenthsToken, stepped.thousandsAndTenths);
  });
}

void AddComKnob(KeyEvents& keyEvents, PanelVariables& variables, std::uint32_t eventId,
                ComKnob knob, KnobTurn turn) {
  keyEvents.AddEffect(eventId, [&variables, knob, turn](std::uint32_t) {
    variables.SetBcd(kComFrequencyToken,
                     StepCom(variables.Get(kComFrequencyToken).bcd, knob, turn));
  });
}

}  // namespace

AdfWords StepAdf(AdfWords words, AdfKnob knob, KnobTurn turn) {
  switch (knob) {
    case AdfKnob::kHundreds: {
      // Joins thousands and hundreds, which lie in different words: 0x109 and 0x799 give 1 * 10 +
      // 7 = 17. One step up wraps to 1, stored as thousands 0 and hundreds 1.
      const std::uint32_t hundreds =
          FromBcd(words.thousandsAndTenths >> 8) * 10 + Digit(words.hundredsToUnits, 8);
      const std::uint32_t stepped =
          StepInRange(hundreds, kAdfLowestHundreds, kAdfHighestHundreds, turn);
      words.thousandsAndTenths = (words.thousandsAndTenths & 0xFFu) | (ToBcd(stepped / 10) << 8);
      words.hundredsToUnits = WithDigit(words.hundredsToUnits, 8, stepped % 10);
      break;
    }
    case AdfKnob::kKilohertz: {
      const std::uint32_t kilohertz =
          Digit(words.hundredsToUnits, 4) * 10 + Digit(words.hundredsToUnits, 0);
      const std::uint32_t stepped = StepCyclic(kilohertz, 100, turn);
      // Only the low two digits are replaced, so 99 turns to 00 while the hundreds digit stays.
      words.hundredsToUnits = (words.hundredsToUnits & ~0xFFu) | ToBcd(stepped);
      break;
    }
    case AdfKnob::kTenths:
      words.thousandsAndTenths = WithDigit(
          words.thousandsAndTenths, 0, StepCyclic(Digit(words.thousandsAndTenths, 0), 10, turn));
      break;
  }
  return words;
}

std::uint32_t StepCom(std::uint32_t frequencyWord, ComKnob knob, KnobTurn turn) {
  if (knob == ComKnob::kChannel) return StepChannel(frequencyWord, turn);
  const std::uint32_t megahertz = FromBcd(frequencyWord >> 8);
  const std::uint32_t stepped =
      StepInRange(megahertz, kComLowestMegahertz, kComHighestMegahertz, turn);
  return (frequencyWord & 0xFFu) | (ToBcd(stepped) << 8);
}

std::string ComFrequencyText(std::uint32_t frequencyWord) {
  // The word leaves out the leading 1, so 0x2345 gives 100 + 23 = 123.
  const std::uint32_t megahertz = 100 + FromBcd((frequencyWord >> 8) & 0xFF);
  return fmt::format("{}.{:03} MHz", megahertz, FractionKilohertz(frequencyWord));
}

std::string AdfFrequencyText(AdfWords words) {
  // The thousands and the lower three digits are added as numbers, which drops leading zeros but
  // keeps inner ones: 0x102 and 0x045 give 1000 + 45 = 1045.
  const std::uint32_t kilohertz = FromBcd(words.thousandsAndTenths >> 8) * 1000 +
                                  FromBcd(words.hundredsToUnits & 0xFFF);
  return fmt::format("{}.{} kHz", kilohertz, Digit(words.thousandsAndTenths, 0));
}

void AddRadioKeys(KeyEvents& keyEvents, PanelVariables& variables) {
  // The tables in the header decide which events exist; a further event for an existing knob needs
  // only a row there.
  for (const AdfKey& key : kAdfKeys) AddAdfKnob(keyEvents, variables, key.eventId, key.knob, key.turn);
  for (const ComKey& key : kComKeys) AddComKnob(keyEvents, variables, key.eventId, key.knob, key.turn);
}

}  // namespace merrow::sim
