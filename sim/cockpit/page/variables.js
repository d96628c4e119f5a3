"use strict";
// The variables the modules looked up, each shown and taken as fsim's token table says.

// A slider with more steps than this says nothing a pointer can set: the field alone.
const sliderMostSteps = 100000;

// The frequencies as the radios' BCD words carry them (radio_keys.h): the COM word is the
// frequency less its leading 1, a hundredths digit of 2 or 7 standing for .x25 or .x75; the
// ADF's kHz are split over two words, thousands and tenths in one, hundreds to units in the
// other.
function comWord(text) {
  const found = /^\s*(\d{3})(?:\.(\d)(\d)?(\d)?)?\s*(mhz)?\s*$/i.exec(text);
  if (!found) return { error: "\"" + text + "\" is not a frequency such as 123.450" };
  const megahertz = Number(found[1]);
  const kilohertz = Number(found[2] || 0) * 100 + Number(found[3] || 0) * 10 + Number(found[4] || 0);
  if (megahertz < 118 || megahertz > 136) {
    return { error: text + " MHz is outside the COM band, 118.000 to 136.975 MHz" };
  }
  if (kilohertz % 25 !== 0) return { error: text + " MHz is not on a 25 kHz channel" };
  const hundredths = Math.floor(kilohertz / 10) % 10;
  const word = (Math.floor((megahertz - 100) / 10) << 12) | ((megahertz % 10) << 8) |
    (Math.floor(kilohertz / 100) << 4) | hundredths;
  return { words: [word] };
}

function adfWords(text) {
  const found = /^\s*(\d{3,4})(?:\.(\d))?\s*(khz)?\s*$/i.exec(text);
  if (!found) return { error: "\"" + text + "\" is not a frequency such as 345.0" };
  const kilohertz = Number(found[1]);
  const tenths = Number(found[2] || 0);
  if (kilohertz < 100 || kilohertz > 1799) {
    return { error: text + " kHz is outside the ADF's 100.0 to 1799.9 kHz" };
  }
  const digit = (n) => Math.floor(kilohertz / n) % 10;
  return { words: [(digit(100) << 8) | (digit(10) << 4) | digit(1),
                   (digit(1000) << 8) | tenths] };
}

const hex = (word) => "0x" + word.toString(16).padStart(4, "0");
const frequencyTokens = { "com-frequency": ["0x17"], "adf-frequency": ["0x10", "0x12"] };
const frequencyOf = { "com-frequency": comWord, "adf-frequency": adfWords };

async function setFrequency(display, text) {
  const parsed = frequencyOf[display](text);
  const name = display === "com-frequency" ? "COM frequency" : "ADF frequency";
  if (parsed.error) { refuse(name + " not set: " + parsed.error); refresh(); return; }
  const tokens = frequencyTokens[display];
  for (let i = 0; i < tokens.length; ++i) {
    const shown = name + " set to " + text.trim().replace(/\s*(mhz|khz)$/i, "") +
      (display === "com-frequency" ? " MHz" : " kHz");
    if (!await post("api/var", { token: tokens[i], value: hex(parsed.words[i]) }, shown)) break;
  }
  refresh();
}

function numberText(value) {
  return Number.isInteger(value) ? String(value) : String(Math.round(value * 1e6) / 1e6);
}

function setNumber(variable, text) {
  const value = Number(text.trim());
  if (text.trim() === "" || !Number.isFinite(value)) {
    refuse(variable.token + " not set: \"" + text + "\" is not a number");
  } else if (variable.min !== undefined && (value < variable.min || value > variable.max)) {
    refuse(variable.token + " not set: " + text.trim() + " is outside " +
           numberText(variable.min) + " to " + numberText(variable.max));
  } else {
    post("api/var", { token: variable.token, value: text.trim() },
         variable.token + " set to " + text.trim()).then(refresh);
    return;
  }
  refresh();
}

function textField(token, value) {
  const field = document.createElement("input");
  field.type = "text";
  field.value = value;
  field.dataset.token = token;
  field.spellcheck = false;
  return field;
}

// One row per variable, the ADF's two words as one frequency; each control as the token
// table says: a slider and a field for a number, a checkbox for a flag, a list of choices,
// a frequency field.
function variableRow(variable, rows) {
  const row = document.createElement("div");
  row.className = "variable";
  row.dataset.row = variable.token;
  const name = document.createElement("div");
  name.className = "name";
  const token = document.createElement("span");
  token.className = "token";
  const isAdf = variable.display === "adf-frequency";
  token.textContent = isAdf ? "0x10 0x12" : variable.token;
  name.append(token);
  if (variable.offset) {
    const offset = document.createElement("span");
    offset.className = "offset";
    offset.textContent = "@" + variable.offset;
    name.append(offset);
  }
  const meaning = document.createElement("span");
  meaning.className = "meaning";
  meaning.textContent = isAdf ? "ADF frequency" : variable.meaning;
  meaning.title = meaning.textContent;
  name.append(meaning);
  const control = document.createElement("div");
  control.className = "control";
  row.append(name, control);
  const unit = document.createElement("span");
  unit.className = "unit";
  unit.textContent = variable.unit || "";

  if (variable.display === "flag") {
    const check = document.createElement("input");
    check.type = "checkbox";
    check.dataset.token = variable.token;
    const label = document.createElement("label");
    label.append(check, " on");
    check.addEventListener("change", () => {
      post("api/var", { token: variable.token, value: check.checked ? "1" : "0" },
           variable.token + (check.checked ? " on" : " off")).then(refresh);
    });
    control.append(label);
    rows.set(variable.token, { row, update: (v) => { check.checked = v.value !== 0; } });
  } else if (variable.display === "choices") {
    const select = document.createElement("select");
    select.dataset.token = variable.token;
    for (const choice of variable.choices) {
      select.add(new Option(choice.name + " (" + numberText(choice.value) + ")",
                            String(choice.value)));
    }
    select.addEventListener("change", () => {
      post("api/var", { token: variable.token, value: select.value },
           variable.token + " set to " + select.selectedOptions[0].textContent).then(refresh);
    });
    control.append(select);
    rows.set(variable.token, { row, update: (v) => { select.value = String(v.value); } });
  } else if (frequencyTokens[variable.display]) {
    const field = textField(variable.token, "");
    field.classList.add("frequency-field");
    const [number, frequencyUnit] = variable.frequency.split(" ");
    unit.textContent = frequencyUnit;
    field.value = number;
    field.addEventListener("change", () => setFrequency(variable.display, field.value));
    control.append(field, unit);
    const update = (v) => { field.value = v.frequency.split(" ")[0]; };
    for (const shared of frequencyTokens[variable.display]) rows.set(shared, { row, update });
  } else if (variable.bcd !== undefined) {
    const field = textField(variable.token, variable.bcd);
    field.addEventListener("change", () => {
      post("api/var", { token: variable.token, value: field.value },
           variable.token + " set to " + field.value).then(refresh);
    });
    control.append(field);
    rows.set(variable.token, { row, update: (v) => { field.value = v.bcd; } });
  } else {
    const field = textField(variable.token, numberText(variable.value));
    field.addEventListener("change", () => setNumber(variable, field.value));
    let slider = null;
    const steps = variable.min === undefined ? Infinity : (variable.max - variable.min) / variable.step;
    if (steps <= sliderMostSteps) {
      slider = document.createElement("input");
      slider.type = "range";
      slider.min = String(variable.min);
      slider.max = String(variable.max);
      slider.step = String(variable.step);
      slider.value = String(variable.value);
      slider.dataset.sliderToken = variable.token;
      slider.setAttribute("aria-label", variable.meaning);
      slider.addEventListener("input", () => { field.value = slider.value; });
      slider.addEventListener("change", () => setNumber(variable, slider.value));
      control.append(slider);
    }
    control.append(field, unit);
    rows.set(variable.token, { row, update: (v) => {
      field.value = numberText(v.value);
      if (slider) slider.value = String(v.value);
    } });
  }
  return row;
}

let variablesShape = "";
let variableUpdates = new Map();

function showVariables() {
  const box = document.getElementById("variables");
  const shape = panel.variables.map((v) => v.token + ":" + v.display).join(",");
  if (shape !== variablesShape) {
    if (box.contains(document.activeElement)) return;
    variablesShape = shape;
    variableUpdates = new Map();
    const rows = [];
    for (const variable of panel.variables) {
      if (variableUpdates.has(variable.token)) continue;  // the ADF's second word
      rows.push(variableRow(variable, variableUpdates));
    }
    box.replaceChildren(...rows);
    return;
  }
  for (const variable of panel.variables) {
    const shown = variableUpdates.get(variable.token);
    if (shown && !shown.row.contains(document.activeElement)) shown.update(variable);
  }
}
