#pragma once
// What an independent Morse decoder, multimon-ng, hears in the companion's sound: the samples
// as 16-bit mono PCM at 22050 Hz, and the text it prints for a report.

#include <chrono>
#include <string>
#include <string_view>

namespace merrow::e2e {

// What multimon-ng prints for the samples (raw bytes), each line with its "\n". Silence is
// added after them so that it prints the last sign, and a word gap shows as a blank. rawFile
// is where the samples are written for it.
std::string DecodeMorse(std::string pcm16Bytes, const std::string& rawFile,
                        std::chrono::seconds timeout = std::chrono::seconds(60));

// A report (Windows-1252) as multimon-ng prints it: upper case, the end of message "#" as
// "+", "-" as the line "=", "(" as ")", Roger "$" as "R", runs of blanks as one blank, the
// umlauts in UTF-8.
std::string AsMorseDecoded(std::string_view report);

}  // namespace merrow::e2e
