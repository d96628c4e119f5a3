/*
 * Holds a fixed table pairing each sound file's stem with its dot-and-dash pattern, and hands it
 * out as a read-only view.
 */
#include "tools/morsegen/morse_signs.h"

#include <array>

namespace merrow::morsegen {

namespace {

// The array's length is deduced from the rows, so a new sign needs only its own row. Patterns may
// hold only '.' and '-', because SignSamples throws on anything else. Stems must differ, but
// patterns may repeat: "R" and "Roger" are both ".-.".
constexpr std::array kSigns{
    MorseSign{"A", ".-"},
    MorseSign{"B", "-..."},
    MorseSign{"C", "-.-."},
    MorseSign{"D", "-.."},
    MorseSign{"E", "."},
    MorseSign{"F", "..-."},
    MorseSign{"G", "--."},
    MorseSign{"H", "...."},
    MorseSign{"I", ".."},
    MorseSign{"J", ".---"},
    MorseSign{"K", "-.-"},
    MorseSign{"L", ".-.."},
    MorseSign{"M", "--"},
    MorseSign{"N", "-."},
    MorseSign{"O", "---"},
    MorseSign{"P", ".--."},
    MorseSign{"Q", "--.-"},
    MorseSign{"R", ".-."},
    MorseSign{"S", "..."},
    MorseSign{"T", "-"},
    MorseSign{"U", "..-"},
    MorseSign{"V", "...-"},
    MorseSign{"W", ".--"},
    MorseSign{"X", "-..-"},
    MorseSign{"Y", "-.--"},
    MorseSign{"Z", "--.."},
    MorseSign{"0", "-----"},
    MorseSign{"1", ".----"},
    MorseSign{"2", "..---"},
    MorseSign{"3", "...--"},
    MorseSign{"4", "....-"},
    MorseSign{"5", "....."},
    MorseSign{"6", "-...."},
    MorseSign{"7", "--..."},
    MorseSign{"8", "---.."},
    MorseSign{"9", "----."},
    MorseSign{"\u00C4", ".-.-"},
    MorseSign{"\u00D6", "---."},
    MorseSign{"\u00DC", "..--"},
    MorseSign{"\u00DF", "...--.."},
    MorseSign{"CH", "----"},
    MorseSign{"Period", ".-.-.-"},
    MorseSign{"Comma", "--..--"},
    MorseSign{"PeriodPeriod", "---..."},
    MorseSign{"Line", "-...-"},
    MorseSign{"QuestionMark", "..--.."},
    MorseSign{"Apostrophe", ".----."},
    MorseSign{"Bracket", "-.--.-"},
    MorseSign{"Roger", ".-."},
    MorseSign{"EndOfMessage", ".-.-."},
    MorseSign{"Slash", "-..-."},
    MorseSign{"WordSpace", ""},
};

}  // namespace

// The span points into a constant with static storage, so it stays valid for the whole run and
// callers need not copy it.
std::span<const MorseSign> MorseSigns() {
  return kSigns;
}

}  // namespace merrow::morsegen
