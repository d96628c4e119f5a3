/*
 * Raises tank levels on the ground and lowers them in the air, by batched reads and writes over a
 * link to the simulator. The probe comes first: it settles which window and offset table the later
 * calls use. A switch press toggles one side's flag and opens the link for the first side started;
 * each step then reads the running sides' levels, changes them and writes them back. A side's flag
 * drops once it has nothing left to write, and the link closes when no side remains.
 */
#include "gauges/fuel/fuel_transfer.h"

#include <cstddef>
#include <utility>

#include "gauges/fuel/lamps.h"

namespace merrow::tankwise {

namespace {

// Each side's auxiliary tank follows its main tank, so the level and offset arrays run left main,
// left auxiliary, right main, right auxiliary.
constexpr std::size_t kLeftMain = 0;
constexpr std::size_t kRightMain = 2;
constexpr std::int32_t kMarkValue = -1;

}  // namespace

// Tries the two window classes in turn, then reads the capacities as a trial batch whose success
// is the result. The window and table are kept even if that batch fails.
bool FuelTransfer::ProbeSimulatorLink() {
  platform::WindowHandle window = ports_.ipc.FindWindowByClass(kFirstSimOffsetTable.windowClass);
  const SimOffsetTable* table = &kFirstSimOffsetTable;
  if (window == 0) {
    window = ports_.ipc.FindWindowByClass(kSecondSimOffsetTable.windowClass);
    table = &kSecondSimOffsetTable;
  }
  if (window == 0) return false;
  table_ = table;
  window_ = window;

  link::BatchedLink& link = ports_.link;
  link.LinkInit();
  link.LinkOpen(window_, kLinkMappingBytes, kLinkTimeoutMs);
  link.LinkBegin();
  for (std::size_t tank = 0; tank < probeScratch_.size(); ++tank) {
    link.LinkRead(table_->capacityOffsets[tank], sizeof probeScratch_[tank], &probeScratch_[tank]);
  }
  const bool served = link.LinkProcess();
  link.LinkClose();
  return served;
}

void FuelTransfer::PressTransferSwitch(FuelGaugeState& state, TransferSide side) {
  if (!state.linkAvailable) return;
  ports_.sound.Play(GaugeSound::kClick);
  bool& thisSide = side == TransferSide::kLeft ? state.transferLeft : state.transferRight;
  const bool otherSide = side == TransferSide::kLeft ? state.transferRight : state.transferLeft;
  thisSide = !thisSide;
  // The link and lamp serve both sides, so they change only when the other side is off. With left
  // running, pressing right just sets its flag.
  if (!otherSide) {
    if (thisSide) {
      // A failed open shows in the steps: their reads fail and nothing is written.
      ports_.link.LinkOpen(window_, kLinkMappingBytes, kLinkTimeoutMs);
      ports_.transferLamp = kLampLit;
    } else {
      ports_.transferLamp = kLampDark;
      if (state.refuelling) {
        // Zero makes the next update take a new reference, since refuelling has changed the fuel
        // on board.
        state.referenceFuel = 0;
        state.refuelling = false;
      }
    }
  }
  ports_.generate(0);
}

void FuelTransfer::RunTransferStep(FuelGaugeState& state) {
  if (table_ == nullptr) return;  // no side can run without the probe's window
  FuelVariables& variables = ports_.variables;
  const double altitudeM = variables.LookUp(FuelVariable::kAltitude);
  const double groundElevation = variables.LookUp(FuelVariable::kGroundElevation);
  const bool onGround = variables.LookUp(FuelVariable::kOnGround) != 0.0;
  if (onGround) {
    state.refuelling = true;
    if (state.totalFlow != 0) {
      state.refuelling = false;
      StopTransfer(state);
      return;
    }
  } else if (altitudeM - groundElevation / 256.0 < kMinimumDumpHeightM) {
    StopTransfer(state);
    return;
  }

  link::BatchedLink& link = ports_.link;
  link.LinkBegin();
  for (const auto& [running, mainTank] :
       {std::pair{state.transferLeft, kLeftMain}, std::pair{state.transferRight, kRightMain}}) {
    if (!running) continue;
    for (const std::size_t tank : {mainTank, mainTank + 1}) {
      link.LinkRead(table_->levelOffsets[tank], sizeof levels_[tank], &levels_[tank]);
    }
  }
  // A failed read leaves the flags as they are, so the next step tries again; stale levels are
  // never stepped.
  if ((state.transferLeft || state.transferRight) && !link.LinkProcess()) return;

  link.LinkBegin();
  // The direction is the step's own: a refuel flag left from the ground never fills the tanks
  // in the air.
  const bool refuel = onGround;
  // Only running sides are stepped, because only their levels were just read.
  if (state.transferLeft) state.transferLeft = StepSide(state, refuel, kLeftMain);
  if (state.transferRight) state.transferRight = StepSide(state, refuel, kRightMain);

  if (!state.transferLeft && !state.transferRight) {
    // The batch holds no writes now and is dropped.
    ports_.sound.Play(GaugeSound::kTransferStopped);
    ports_.transferLamp = kLampDark;
    link.LinkClose();
    if (state.refuelling) {
      state.referenceFuel = 0;
      state.refuelling = false;
    }
    return;
  }
  if (table_->markOffset != 0) link.LinkWrite(table_->markOffset, sizeof kMarkValue, &kMarkValue);
  link.LinkProcess();  // a failed write batch goes unnoticed
}

// Queues one side's writes and returns whether it should keep running. Dumping can lower both
// tanks in one step, while refuelling raises one at a time.
bool FuelTransfer::StepSide(const FuelGaugeState& state, bool refuel, std::size_t mainTank) {
  const std::size_t auxTank = mainTank + 1;
  const std::int64_t change = refuel ? kLevelStep : -kLevelStep;
  // A level outside the range a tank can hold is never written, so the stored value of one
  // that would leave 32 bits does not matter.
  const auto stepped = [&](std::size_t tank) {
    // The sum is made in 64 bits so that a level near the 32-bit limit cannot wrap round and pass
    // the range check.
    const std::int64_t level = std::int64_t{levels_[tank]} + change;
    levels_[tank] = static_cast<std::int32_t>(level);
    return level;
  };
  const auto write = [&](std::size_t tank) {
    ports_.link.LinkWrite(table_->levelOffsets[tank], sizeof levels_[tank], &levels_[tank]);
  };

  bool auxWritten = false;
  const std::int64_t aux = stepped(auxTank);
  // No partial step is made: a level exactly one step below the ceiling is raised to it, but one
  // half a step below stays put.
  if (state.hasAuxTanks && (refuel ? aux <= kLevelCeiling : aux >= kLevelFloor)) {
    write(auxTank);
    auxWritten = true;
  }

  // The main level is stepped in memory even when it is not written; the next step's read replaces
  // it.
  const std::int64_t main = stepped(mainTank);
  if (!state.hasMainTanks) return auxWritten;
  if (refuel) {
    if (auxWritten) return true;  // the auxiliary tank fills first
    if (main > kLevelCeiling) return false;
    write(mainTank);
    return true;
  }
  if (main >= kLevelFloor) {
    write(mainTank);
    return true;
  }
  return auxWritten;
}

// Ends both sides at once. The refuelling flag is left alone, so a caller that ends refuelling
// clears it itself.
void FuelTransfer::StopTransfer(FuelGaugeState& state) {
  state.transferLeft = false;
  state.transferRight = false;
  ports_.transferLamp = kLampDark;
  ports_.sound.Play(GaugeSound::kTransferStopped);
  ports_.link.LinkClose();
}

void FuelTransfer::Kill(const FuelGaugeState& state) {
  if (state.linkAvailable) ports_.link.LinkClose();
}

}  // namespace merrow::tankwise
