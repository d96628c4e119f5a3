/*
 * Builds the records through which the host draws and clicks the fuel gauge, and connects them to
 * the gauge's logic. The first install initialises the state and hands over a probe for the
 * simulator link; after that the readout's callback carries the updates, and the click areas carry
 * page changes, transfers and the reset. These paths share fuelGaugeState. Code that lets the
 * logic change a lamp's value calls ShowLampStates afterwards, because the hidden flag does not
 * follow the value by itself. UseLinkIpc has effect only before the transfer's link is first
 * built.
 */
#include "gauges/fuel/tankwise.h"

#include <cstddef>
#include <iterator>

#include "gauges/framework/gauge_routines.h"
#include "gauges/fuel/fuel_transfer.h"
#include "gauges/fuel/fuel_variables.h"
#include "gauges/fuel/initialize_fuel_gauge.h"
#include "gauges/fuel/pages.h"
#include "gauges/fuel/readout.h"
#include "gauges/fuel/sound/alert_sounds.h"
#include "link/batched_link.h"
#include "platform/ipc.h"

namespace merrow::tankwise {

using gauge::ElementHeader;
using gauge::ElementKind;
using gauge::FailureAction;
using gauge::FailureKey;
using gauge::FailureRecord;
using gauge::FLOAT64;
using gauge::IconElement;
using gauge::MODULE_VAR;
using gauge::MouseCursor;
using gauge::MOUSERECT;
using gauge::MouseRectType;
using gauge::PixelPoint;
using gauge::StandardGauge;

// The logic names sounds by the GaugeSound ids and ModuleSound passes them to PlayGaugeSound
// unchanged, so both sets of constants must agree.
static_assert(GaugeSound::kLowFuelAlarm == kLowFuelAlarmSound);
static_assert(GaugeSound::kClick == kClickSound);
static_assert(GaugeSound::kTransferStopped == kTransferStoppedSound);

namespace {

constexpr std::uint32_t kChildFlags = 0x6;

// Only the ids are set here; the host fills in the values. Records are found by id, so their order
// is free, but a new FuelVariable needs a record of its own.
MODULE_VAR moduleVars[] = {
    {.id = TokenOf(FuelVariable::kTickCounter)},
    {.id = TokenOf(FuelVariable::kGroundElevation)},
    {.id = TokenOf(FuelVariable::kOnGround)},
    {.id = TokenOf(FuelVariable::kMach)},
    {.id = TokenOf(FuelVariable::kAltitude)},
    {.id = TokenOf(FuelVariable::kHeading)},
    {.id = TokenOf(FuelVariable::kEngine1Flow)},
    {.id = TokenOf(FuelVariable::kEngine2Flow)},
    {.id = TokenOf(FuelVariable::kEngine3Flow)},
    {.id = TokenOf(FuelVariable::kEngine4Flow)},
    {.id = TokenOf(FuelVariable::kEngineCount)},
    {.id = TokenOf(FuelVariable::kCentreCapacity)},
    {.id = TokenOf(FuelVariable::kLeftMainCapacity)},
    {.id = TokenOf(FuelVariable::kLeftAuxCapacity)},
    {.id = TokenOf(FuelVariable::kRightMainCapacity)},
    {.id = TokenOf(FuelVariable::kRightAuxCapacity)},
    {.id = TokenOf(FuelVariable::kFuelWeight)},
    {.id = TokenOf(FuelVariable::kUnitSystem)},
    {.id = TokenOf(FuelVariable::kTemperature)},
    {.id = TokenOf(FuelVariable::kWindSpeed)},
    {.id = TokenOf(FuelVariable::kWindDirection)},
};

// Every FuelVariable has its record in the table.
MODULE_VAR& VariableOf(FuelVariable variable) {
  // The search stops at the last record without comparing it, so the index stays in range;
  // returning that record is right only because the table is complete.
  std::size_t index = 0;
  while (index + 1 < std::size(moduleVars) && moduleVars[index].id != TokenOf(variable)) ++index;
  return moduleVars[index];
}

// LookUp asks the host for a fresh value before reading the record; Stored reads what is already
// there, without a call to the host.
class HostVariables final : public FuelVariables {
 public:
  void Initialize(FuelVariable variable) override { gauge::initialize_var(&VariableOf(variable)); }
  double LookUp(FuelVariable variable) override {
    MODULE_VAR& var = VariableOf(variable);
    gauge::lookup_var(&var);
    return var.value.number;
  }
  double Stored(FuelVariable variable) const override { return VariableOf(variable).value.number; }
};

class ModuleSound final : public GaugeSound {
 public:
  void Play(std::uint32_t resourceId) override { PlayGaugeSound(resourceId); }
};

HostVariables hostVariables;
ModuleSound moduleSound;

// The lamps have no host variable behind them (their id is kNoVariable), so this number is the
// module's own to write.
double& LampValue(IconElement& lamp) {
  return lamp.sourceVar.value.number;
}

const GaugeLamps kLamps{
    &LampValue(lowFuelLamp),
    &LampValue(transferLamp),
    {&LampValue(pageLamps[0]), &LampValue(pageLamps[1]), &LampValue(pageLamps[2]),
     &LampValue(pageLamps[3]), &LampValue(pageLamps[4])},
};

// A dark lamp's value draws no frame, and the lamp is hidden as well: a host that draws
// nothing for the value and one that only honours the hidden flag both show it dark.
void ShowLampStates() {
  for (IconElement* lamp : {&lowFuelLamp, &transferLamp, &pageLamps[0], &pageLamps[1],
                            &pageLamps[2], &pageLamps[3], &pageLamps[4]}) {
    // An exact comparison: any value other than kLampLit hides the lamp. Only the hidden bit
    // changes, so kChildFlags stays set.
    if (LampValue(*lamp) == kLampLit) {
      lamp->header.imageFlags &= ~gauge::kImageHidden;
    } else {
      lamp->header.imageFlags |= gauge::kImageHidden;
    }
  }
}

StandardGauge standardGauge{&background, clickAreas, &tankwiseHeader};

platform::Ipc* chosenLinkIpc = nullptr;

// The fuel transfer's link to the simulator, made at the first install and kept for the
// module's life, in static storage.
struct ModuleLink {
  // The members are initialised in this order, and the later ones are built from those before
  // them, so the order must stay.
  platform::Ipc& ipc = chosenLinkIpc != nullptr ? *chosenLinkIpc : platform::SystemIpc();
  link::BatchedLink link{ipc};
  FuelTransfer transfer{
      {ipc, link, hostVariables, moduleSound, LampValue(transferLamp),
       [](std::uint32_t phase) { gauge::StandardGenerate(standardGauge, phase); }}};
};

// The first call builds the link and later calls return the same one, so a call made just to look
// would also build it.
ModuleLink& TheModuleLink() {
  static ModuleLink moduleLink;
  return moduleLink;
}

bool ProbeSimulatorLink() {
  return TheModuleLink().transfer.ProbeSimulatorLink();
}

void RunTransferStep() {
  TheModuleLink().transfer.RunTransferStep(fuelGaugeState);
}

// The value form: the host passes the first fuel quantity's value and gets it back.
FLOAT64 UpdateReadoutText(FLOAT64 value) {
  const double fuelQuantities[3] = {readoutText.sourceVars[0].value.number,
                                    readoutText.sourceVars[1].value.number,
                                    readoutText.sourceVars[2].value.number};
  // One more than maxChars leaves room for the terminating zero, so 9 characters need 10; a null
  // text gets size 0.
  ReadoutPorts ports{
      hostVariables,
      moduleSound,
      {readoutText.text, readoutText.text != nullptr ? std::size_t{readoutText.maxChars} + 1 : 0,
       &readoutText.foregroundColour},
      LampValue(lowFuelLamp),
      RunTransferStep};
  UpdateReadout(fuelGaugeState, fuelQuantities, ports);
  // Comes after the update because both the low fuel lamp and, through the transfer step, the
  // transfer lamp may have changed in it.
  ShowLampStates();
  return value;
}

FailureRecord readoutFailures[] = {
    {FailureKey::kElectrical, FailureAction::kDoNotDraw, 0},
    {FailureKey::kFuelIndicators, FailureAction::kDoNotDraw, 0},
    {},
};

ElementHeader* const kBackgroundChildren[] = {
    &readoutText.header,  &lowFuelLamp.header,  &transferLamp.header,
    &pageLamps[0].header, &pageLamps[1].header, &pageLamps[2].header,
    &pageLamps[3].header, &pageLamps[4].header, nullptr,
};

ElementHeader* elementList[] = {&background.header, nullptr};

struct FuelGaugeHooks {
  static void AfterInstall() {
    if (!fuelGaugeState.initialisationPending) return;
    // The flag is cleared before the work starts, and a later install that finds it cleared leaves
    // the gauge's state as it stands.
    fuelGaugeState.initialisationPending = false;
    InitializeFuelGauge(fuelGaugeState, hostVariables, kLamps, ProbeSimulatorLink);
    ShowLampStates();
  }
  static void BeforeKill() {
    // Without a link there is no transfer to stop, and the check avoids building one here.
    if (fuelGaugeState.linkAvailable) TheModuleLink().transfer.Kill(fuelGaugeState);
    ShowLampStates();
  }
};

// The lamps are settled before the generate, so the new page's lamp is in the picture at once
// instead of at the next update.
std::int32_t PressPage(PageButton button) {
  PressPageButton(fuelGaugeState, button, kLamps, moduleSound);
  ShowLampStates();
  gauge::StandardGenerate(standardGauge, 0);
  return 1;
}

std::int32_t FlowButton(PixelPoint*, std::uint32_t) {
  return PressPage(PageButton::kFlow);
}
std::int32_t QuantityButton(PixelPoint*, std::uint32_t) {
  return PressPage(PageButton::kQuantity);
}
std::int32_t UsedButton(PixelPoint*, std::uint32_t) {
  return PressPage(PageButton::kUsed);
}
std::int32_t EnduranceButton(PixelPoint*, std::uint32_t) {
  return PressPage(PageButton::kEndurance);
}
std::int32_t NavigationButton(PixelPoint*, std::uint32_t) {
  return PressPage(PageButton::kNavigation);
}

// No generate is called here, unlike in PressPage; the transfer has its own callback for that.
std::int32_t PressTransfer(TransferSide side) {
  // Without a link the switches are inert; the link exists whenever it is available.
  if (fuelGaugeState.linkAvailable) {
    TheModuleLink().transfer.PressTransferSwitch(fuelGaugeState, side);
    ShowLampStates();
  }
  return 1;
}

std::int32_t LeftTransferButton(PixelPoint*, std::uint32_t) {
  return PressTransfer(TransferSide::kLeft);
}
std::int32_t RightTransferButton(PixelPoint*, std::uint32_t) {
  return PressTransfer(TransferSide::kRight);
}

std::int32_t ResetUsedButton(PixelPoint*, std::uint32_t) {
  ResetUsedFuel(fuelGaugeState, moduleSound);
  return 1;
}

// A lamp starts dark.
constexpr IconElement Lamp(std::int32_t bitmap, PixelPoint position) {
  // Value and hidden flag start in agreement, so the lamp is dark even before the first
  // ShowLampStates.
  return IconElement{
      .header = {.kind = ElementKind::kIcon,
                 .resourceId = bitmap,
                 .position = position,
                 .gaugeHeader = &tankwiseHeader,
                 .imageFlags = kChildFlags | gauge::kImageHidden},
      .sourceVar = {.id = gauge::kNoVariable, .value = {kLampDark}},
      .iconCount = 1,
  };
}

constexpr MOUSERECT Button(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                           gauge::MouseFunction function) {
  return MOUSERECT{.type = MouseRectType::kChild,
                   .box = {x, y, width, height},
                   .cursor = MouseCursor::kHand,
                   .mouseFlags = gauge::kMouseLeftClick,
                   .function = function};
}

}  // namespace

FuelGaugeState fuelGaugeState{};

// The records from here on point at one another in a ring: header to root, root to children,
// children back to the header. The extern declarations make the later addresses usable here.
gauge::StaticElement background{
    .header = {.kind = ElementKind::kStatic,
               .resourceId = kBackgroundBitmap,
               .position = {0, 0},
               .gaugeHeader = &tankwiseHeader,
               .nextElements = kBackgroundChildren,
               .imageFlags = 0x1},
};

gauge::StringElement readoutText{
    .header = {.kind = ElementKind::kString,
               .resourceId = gauge::kNoResource,
               .position = {56, 90},
               .gaugeHeader = &tankwiseHeader,
               .failures = readoutFailures,
               .imageFlags = kChildFlags},
    .sourceVars = {{.id = kFuelQuantityTokens[0]},
                   {.id = kFuelQuantityTokens[1]},
                   {.id = kFuelQuantityTokens[2]}},
    .callback = gauge::Guarded<&UpdateReadoutText>,
    .size = {194, 68},
    .foregroundColour = kWhite,
    .backgroundColour = 0x000000,
    .highlightColour = 0x5C5C5C,
    .fontName = "Courier New",
    .fontWeight = gauge::kFontWeightNormal,
    .charSet = gauge::kDefaultCharSet,
    .textFlags = gauge::kTextCentre | gauge::kTextVerticalCentre | gauge::kTextSingleLine,
    .maxChars = static_cast<std::uint16_t>(kReadoutChars),
};

IconElement lowFuelLamp = Lamp(kRedLampBitmap, {125, 39});
IconElement transferLamp = Lamp(kRedLampBitmap, {169, 39});
// The index ties a lamp to its page button: lamp 0 at x = 60 lies in the first button's 50 to 80,
// lamp 4 at 230 in the fifth's 220 to 250.
IconElement pageLamps[kPageLampCount] = {
    Lamp(kGreenLampBitmap, {60, 193}),  Lamp(kGreenLampBitmap, {100, 193}),
    Lamp(kGreenLampBitmap, {145, 193}), Lamp(kGreenLampBitmap, {190, 193}),
    Lamp(kGreenLampBitmap, {230, 193}),
};

// The array's size is fixed by kClickAreaCount, so adding a button means raising that count too.
// The two end marks must stay last, the parent's before the list's.
MOUSERECT clickAreas[kClickRecordCount] = {
    {.type = MouseRectType::kParent, .box = {0, 0, 0, 0}, .cursor = MouseCursor::kNone},
    Button(50, 180, 30, 25, gauge::Guarded<&FlowButton>),
    Button(90, 180, 30, 25, gauge::Guarded<&QuantityButton>),
    Button(135, 180, 30, 25, gauge::Guarded<&UsedButton>),
    Button(180, 180, 30, 25, gauge::Guarded<&EnduranceButton>),
    Button(220, 180, 30, 25, gauge::Guarded<&NavigationButton>),
    Button(80, 220, 30, 30, gauge::Guarded<&LeftTransferButton>),
    Button(130, 230, 30, 30, gauge::Guarded<&ResetUsedButton>),
    Button(180, 220, 30, 30, gauge::Guarded<&RightTransferButton>),
    {.type = MouseRectType::kEndOfParent, .cursor = MouseCursor::kNone},
    {.type = MouseRectType::kEndOfList},
};

gauge::GaugeHeader tankwiseHeader =
    gauge::MakeGaugeHeader<standardGauge, FuelGaugeHooks>("Vk.Tankwise", elementList, 40);

// Keeps the address only, so the object must live as long as the link built over it.
void UseLinkIpc(platform::Ipc& ipc) {
  chosenLinkIpc = &ipc;
}

// Gives out the record itself, not a copy. The fuel quantity tokens give null, as their values
// live in readoutText.sourceVars.
MODULE_VAR* ModuleVariable(std::uint32_t token) {
  for (MODULE_VAR& var : moduleVars) {
    if (var.id == token) return &var;
  }
  return nullptr;
}

}  // namespace merrow::tankwise

namespace merrow::gauge {

GaugeLinkage Linkage = OneGaugeLinkage(tankwise::tankwiseHeader);

}  // namespace merrow::gauge
