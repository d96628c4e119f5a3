#pragma once
// The sample data of the fuel gauge's three alert sounds, synthesised the same way on every
// run: PCM at 22050 Hz, 8-bit sounds unsigned around 128, 16-bit ones signed little-endian.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace merrow::alertgen {

inline constexpr std::uint32_t kSampleRateHz = 22050;

// Low-fuel alarm: 2 channels, 8 bits, 31974 frames (about 1.45 s). Two tones of a square-like
// timbre take turns, each kAlarmToneFrames long, the high one first.
inline constexpr std::size_t kAlarmFrames = 31974;
inline constexpr std::size_t kAlarmToneFrames = 3997;  // about 181 ms
inline constexpr double kAlarmHighHz = 960.0;
inline constexpr double kAlarmLowHz = 720.0;
std::vector<std::uint8_t> AlarmSamples();

// Button click: 2 channels, 8 bits, 314 frames (about 14 ms). The strike of a switch and,
// kClickReleaseFrame later, the lighter snap of its latch, both dying out before the end.
inline constexpr std::size_t kClickFrames = 314;
inline constexpr std::size_t kClickReleaseFrame = 150;
std::vector<std::uint8_t> ClickSamples();

// Transfer stopped: 1 channel, 16 bits, 35276 frames (1.6 s). Three bell strokes falling
// through a major triad, kChimeNoteFrames apart.
inline constexpr std::size_t kChimeFrames = 35276;
inline constexpr std::size_t kChimeNoteFrames = 6615;  // 300 ms
inline constexpr double kChimeNotesHz[] = {783.99, 659.26, 523.25};
std::vector<std::uint8_t> ChimeSamples();

}  // namespace merrow::alertgen
