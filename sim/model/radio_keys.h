#pragma once
// The radios' key events as the simulator answers them: each turns one knob of a radio, which
// steps one field of the tuned frequency in the panel variables and wraps within that field,
// never carrying into the next.
//
// The frequency tokens are held by the panel variables as BCD words with no offsets. The
// fields each event steps:
//
//   events (up, down)  knob, pair on the face  field of the BCD words           range, wrapping
//   0x10070, 0x10082   ADF hundreds, left      0x12 bits 8 up, 0x10 bits 8-11   1 to 17 (x 100 kHz)
//   0x10071, 0x10083   ADF kHz, middle         0x10 bits 0-7 (tens, units)      00 to 99
//   0x10072, 0x10084   ADF tenths, right       0x12 bits 0-3                    0 to 9
//   0x10065, 0x10064   COM megahertz, left     0x17 bits 8 up (less the 1)      118 to 136 MHz
//   0x10067, 0x10066   COM channel, right      0x17 bits 0-7 (25 kHz steps)     .000 to .975
//
// A field outside its range steps to the range's first value upwards and its last downwards.
// A COM channel's hundredths digit is 0, 2, 5 or 7 (.x00, .x25, .x50, .x75); a fraction between
// channels steps to the next channel in the direction of the turn. Bits of the words outside
// these fields are kept.

#include <cstdint>
#include <string>

#include "sim/model/key_events.h"
#include "sim/model/panel_variables.h"

namespace merrow::sim {

// The ADF frequency's two BCD words: hundreds, tens and units of kHz in bits 8-11, 4-7 and
// 0-3; thousands from bit 8 up and tenths in bits 0-3. Bits outside those fields are kept.
struct AdfWords {
  std::uint32_t hundredsToUnits = 0;
  std::uint32_t thousandsAndTenths = 0;
  friend bool operator==(const AdfWords&, const AdfWords&) = default;
};

enum class AdfKnob {
  kHundreds,   // thousands and hundreds as one number, 1 to 17 (100 to 1799.9 kHz)
  kKilohertz,  // tens and units as one number, 0 to 99
  kTenths,     // 0 to 9
};

enum class ComKnob {
  kMegahertz,  // the whole megahertz, 118 to 136
  kChannel,    // the 25 kHz channel of the fraction, .000 to .975
};

enum class KnobTurn { kDown, kUp };

// Each event and what it does, as the cockpit page names it.
struct AdfKey {
  std::uint32_t eventId;
  AdfKnob knob;
  KnobTurn turn;
  const char* name;
};
struct ComKey {
  std::uint32_t eventId;
  ComKnob knob;
  KnobTurn turn;
  const char* name;
};

inline constexpr AdfKey kAdfKeys[] = {
    {0x10070, AdfKnob::kHundreds, KnobTurn::kUp, "ADF hundreds up"},
    {0x10071, AdfKnob::kKilohertz, KnobTurn::kUp, "ADF kHz up"},
    {0x10072, AdfKnob::kTenths, KnobTurn::kUp, "ADF tenths up"},
    {0x10082, AdfKnob::kHundreds, KnobTurn::kDown, "ADF hundreds down"},
    {0x10083, AdfKnob::kKilohertz, KnobTurn::kDown, "ADF kHz down"},
    {0x10084, AdfKnob::kTenths, KnobTurn::kDown, "ADF tenths down"},
};
inline constexpr ComKey kComKeys[] = {
    {0x10064, ComKnob::kMegahertz, KnobTurn::kDown, "COM megahertz down"},
    {0x10065, ComKnob::kMegahertz, KnobTurn::kUp, "COM megahertz up"},
    {0x10066, ComKnob::kChannel, KnobTurn::kDown, "COM channel down"},
    {0x10067, ComKnob::kChannel, KnobTurn::kUp, "COM channel up"},
};

// The words after one step of the knob. A field outside its range steps to the range's
// first value upwards and to its last value downwards.
AdfWords StepAdf(AdfWords words, AdfKnob knob, KnobTurn turn);
// The COM word (the frequency less its leading 1, the hundredths digit 0, 2, 5 or 7 for .x00,
// .x25, .x50, .x75) after one step of the knob; a fraction between channels steps to the
// next channel in the direction of the turn.
std::uint32_t StepCom(std::uint32_t frequencyWord, ComKnob knob, KnobTurn turn);

// The frequencies as a pilot reads them: the COM word as "123.450 MHz" (a hundredths digit of
// 2 or 7 is .x25 or .x75), the ADF's words as "345.0 kHz" (no leading zeros). A digit that
// is not BCD is read as its value.
std::string ComFrequencyText(std::uint32_t frequencyWord);
std::string AdfFrequencyText(AdfWords words);

// The effects of 0x10070-0x10072 (ADF up) and 0x10082-0x10084 (ADF down), each from the
// hundreds knob to the tenths knob, and 0x10064/0x10065 (COM megahertz down, up) and
// 0x10066/0x10067 (COM channel down, up), on the variables.
void AddRadioKeys(KeyEvents& keyEvents, PanelVariables& variables);

}  // namespace merrow::sim
