#pragma once
// The script's commands on the offset space:
//   version SERVER SIM            writes the version offsets 0x3304 and 0x3308 (u32 each)
//   poke OFFSET TYPE VALUE        sets bytes; not logged as a client write
//   peek OFFSET TYPE [LEN]        LEN, in bytes, for str and hex only (and needed there)
//   writes                        every client write since the last `writes`
//   wait-write OFFSET SECONDS     waits for a client write covering OFFSET (SimState::WaitForWrite)
// TYPE is u8 u16 u32 s8 s16 s32 f64 str hex. Numbers are decimal or 0x hexadecimal; signed
// types take negative decimals, or 0x hexadecimal up to the type's full bit pattern. f64 takes
// a decimal number. A str value is the rest of the line behind TYPE and its blanks, poked as it
// stands followed by one 0 byte; a hex value is an even count of hex digits.

#include <atomic>
#include <functional>

#include "sim/model/state.h"
#include "sim/script/script.h"

namespace merrow::sim {

// Long waits end early once stopRequested is true. afterPoke (null: nothing) runs after each
// `poke` has changed the state, so couplings can take the poked bytes in.
void AddStateCommands(Script& script, SimState& state, const std::atomic<bool>& stopRequested,
                      std::function<void()> afterPoke = nullptr);

}  // namespace merrow::sim
