/*
 * Writes one JSON object that describes the panel as it stands at the moment of the call.
 * WritePanelDescription fixes the order of the keys: it takes modules, variables and failures from
 * the panel host, and the message and the clock from the simulator state. WriteVariable joins a
 * variable's current value with its entry in the token table, when it has one. The keys go into
 * the caller's writer as they are reached, so each Begin has to meet its End in the right order.
 */
#include "sim/cockpit/panel_description.h"

#include <fmt/format.h>

#include "sim/model/flight_model.h"
#include "sim/model/key_events.h"
#include "sim/model/panel_variables.h"
#include "sim/model/radio_keys.h"
#include "sim/model/tokens.h"
#include "sim/panel/panel_commands.h"

namespace merrow::sim::cockpit {
namespace {

// The frequency a token's word is part of, as the pilot reads it.
std::string FrequencyText(TokenDisplay display, PanelVariables& variables) {
  if (display == TokenDisplay::kComFrequency) {
    return ComFrequencyText(variables.Get(kComFrequencyToken).bcd);
  }
  // An ADF frequency is split over two words, so both are read here whichever token is being
  // described.
  return AdfFrequencyText({variables.Get(kAdfHundredsToUnitsToken).bcd,
                           variables.Get(kAdfThousandsAndTenthsToken).bcd});
}

void WriteVariable(std::uint32_t token, PanelVariables& variables, JsonWriter& json) {
  const TokenInfo* info = FindToken(token);
  const TokenValue value = variables.Get(token);
  json.BeginObject()
      .Key("token")
      .String(TokenText(token))
      .Key("meaning")
      .String(info != nullptr ? info->name : "");
  // A BCD word goes out as text under a key of its own, because its digits are its nibbles: 0x2345
  // means 2345, but as a plain number it would read 9029.
  if (value.encoding == TokenEncoding::kBcd) {
    json.Key("bcd").String(HexOffset(value.bcd));
  } else {
    json.Key("value").Double(value.number);
  }
  if (info != nullptr) {
    if (info->binding) json.Key("offset").String(HexOffset(info->binding->offset));
    json.Key("unit").String(info->unit);
    json.Key("min").Double(info->range.min).Key("max").Double(info->range.max);
    json.Key("step").Double(info->step);
    json.Key("display").String(TokenDisplayName(info->display));
    if (info->display == TokenDisplay::kChoices) {
      json.Key("choices").BeginArray();
      for (const TokenChoice& choice : info->choices) {
        json.BeginObject().Key("value").Double(choice.value).Key("name").String(choice.name);
        json.EndObject();
      }
      json.EndArray();
    }
    if (info->display == TokenDisplay::kComFrequency ||
        info->display == TokenDisplay::kAdfFrequency) {
      json.Key("frequency").String(FrequencyText(info->display, variables));
    }
  } else {
    // A token the modules looked up but the table does not know still appears, with an empty
    // meaning and without unit, range or step.
    json.Key("display").String(TokenDisplayName(TokenDisplay::kNumber));
  }
  json.EndObject();
}

}  // namespace

std::string MessageText(const SimState& state) {
  const std::vector<std::uint8_t> bytes = state.Read(kMessageOffset, kMessageBytes);
  std::string text;
  for (const std::uint8_t byte : bytes) {
    // A message that fills all 128 bytes has no 0, and the loop then ends with the block.
    if (byte == 0) break;
    text += static_cast<char>(byte);
  }
  return text;
}

void WritePanelDescription(const PanelSources& sources, JsonWriter& json) {
  panel::PanelHost& host = sources.host;
  json.BeginObject().Key("readOnly").Bool(sources.readOnly).Key("modules").BeginArray();
  for (const panel::PlacedModule& placed : host.Placed()) {
    json.BeginObject().Key("name").String(placed.name);
    panel::WritePlacement(placed, json);
    json.EndObject();
  }
  json.EndArray().Key("variables").BeginArray();
  for (const std::uint32_t token : host.variables().lookedUpTokens()) {
    WriteVariable(token, host.variables(), json);
  }
  json.EndArray().Key("failures").BeginArray();
  // Each entry of the failure table is written, with "on" false where the failure is not set.
  for (const PanelFailure& failure : kPanelFailures) {
    json.BeginObject()
        .Key("key")
        .Int(failure.key)
        .Key("name")
        .String(failure.name)
        .Key("on")
        .Bool(host.failures().Failed(failure.key))
        .EndObject();
  }
  json.EndArray().Key("message").String(MessageText(sources.state));
  const std::uint8_t hour = sources.state.Read(kClockHourOffset, 1)[0];
  const std::uint8_t minute = sources.state.Read(kClockMinuteOffset, 1)[0];
  // fmt prints a std::uint8_t as a number and not as a character, so the bytes 9 and 5 give
  // "09:05".
  json.Key("clock").String(fmt::format("{:02}:{:02}", hour, minute));
  // Without a companion file the key is left out; with one that holds no reports it is still
  // written, saying that none are left today.
  if (sources.reportTimes) {
    json.Key("reports").String(NextReportLine(*sources.reportTimes, hour, minute));
  }
  json.EndObject();
}

}  // namespace merrow::sim::cockpit
