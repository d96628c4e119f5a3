"use strict";
// The cockpit page: the panel as fsim draws it (frames.js), scaled to fill the space it has;
// the pointer on it sent to the modules as the script's click, drag and hold; the variables
// as the token table shows them, the failures, message line, clock and key events around it.

const picture = document.getElementById("panel");
const answerLine = document.getElementById("answer");
const scaleChoice = document.getElementById("panel-scale");
const cursors = { 1: "n-resize", 2: "s-resize", 5: "pointer" };
const holdAfterMs = 300;
const cyclesPerSecond = 18;
// Beside the panel the variables need this much; a narrower window puts them below it.
const sideLeastPx = 340;
const narrowBelowPx = 900;
const leftLeastPx = 480;
const lowerLeastPx = 150;
// A slider with more steps than this says nothing a pointer can set: the field alone.
const sliderMostSteps = 100000;
const keptKeyEvents = 100;
let panel = { modules: [], variables: [], failures: [], readOnly: true };

// fsim answers only requests that carry the key it put in this page.
const pageKey = document.querySelector("meta[name='cockpit-key']").content;
window.cockpitFetch = (path, options = {}) =>
  fetch(path, { ...options, headers: { ...options.headers, "X-Cockpit-Key": pageKey } });

// The status line: what the last change did, in words; fsim's answer itself in data-answer.
function showAnswer(text, isError, answer) {
  answerLine.textContent = text;
  answerLine.classList.toggle("error", isError);
  answerLine.dataset.answer = answer;
  answerLine.title = answer;
}

function describe(what, answer) {
  if (answer.error !== undefined) return what + " refused: " + answer.error;
  if (answer.click !== undefined || answer.hold !== undefined || answer.drag !== undefined) {
    return what + (answer.hit === false ? ": no area of the module there" : "");
  }
  return what;
}

async function post(path, fields, what) {
  let text;
  let ok = false;
  try {
    const response = await cockpitFetch(path, { method: "POST", body: new URLSearchParams(fields) });
    text = await response.text();
    ok = response.ok;
    let answer;
    try {
      answer = JSON.parse(text);
    } catch (error) {
      answer = { error: "fsim answered " + response.status };
    }
    showAnswer(describe(what, answer), !ok || answer.error !== undefined, text);
  } catch (error) {
    showAnswer(what + " not sent: fsim cannot be reached", true, String(error));
  }
  return ok;
}

function refuse(text) {
  showAnswer(text, true, "");
}

// The panel's scale: whole multiples of its pixels where it fits (nearest neighbour), else
// the largest smooth fit below 1x; "1x".."4x" as chosen.
function fitPanel() {
  const size = cockpitFrames.size();
  if (size.width === 0) return;
  const narrow = window.innerWidth < narrowBelowPx;
  document.body.classList.toggle("narrow", narrow);
  const side = document.getElementById("panel-side");
  const main = document.querySelector("main");
  const style = getComputedStyle(main);
  const padding = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
  const gap = parseFloat(style.columnGap) || 0;
  let width;
  let height;
  if (narrow) {
    width = document.documentElement.clientWidth - padding;
    height = window.innerHeight * 0.7;
  } else {
    width = window.innerWidth - padding - gap - sideLeastPx;
    const above = document.getElementById("top").offsetHeight +
      document.getElementById("message-line").offsetHeight +
      document.getElementById("status").offsetHeight + 4 * 6;
    height = window.innerHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom) -
      above - lowerLeastPx;
  }
  const fit = Math.min(width / size.width, height / size.height);
  let scale = scaleChoice.value === "fit" ? (fit >= 1 ? Math.floor(fit) : fit)
    : Number(scaleChoice.value);
  if (!(scale > 0)) scale = 1;
  picture.style.width = scale * size.width + "px";
  picture.style.height = scale * size.height + "px";
  picture.classList.toggle("smooth", !Number.isInteger(scale));
  picture.dataset.scale = String(scale);
  side.style.width = narrow ? "" : Math.min(Math.max(scale * size.width, leftLeastPx), width) + "px";
  // A panel chosen larger than the space scrolls in its frame, leaving the sections below it.
  document.getElementById("panel-frame").style.maxHeight = narrow ? "" : Math.max(height, 100) + "px";
}

new MutationObserver(fitPanel).observe(picture, { attributes: true, attributeFilter: ["width", "height"] });
window.addEventListener("resize", fitPanel);
scaleChoice.addEventListener("change", fitPanel);

// The module under a point of the picture, and the point in the module's own pixels.
function moduleAt(event) {
  const box = picture.getBoundingClientRect();
  const size = cockpitFrames.size();
  if (size.width === 0 || box.width === 0) return null;
  const x = Math.floor((event.clientX - box.left) * size.width / box.width);
  const y = Math.floor((event.clientY - box.top) * size.height / box.height);
  for (const module of panel.modules) {
    if (x >= module.x && y >= module.y && x < module.x + module.width &&
        y < module.y + module.height) {
      return { module: module.name, x: x - module.x, y: y - module.y };
    }
  }
  return null;
}

let pressed = null;  // { at, downAt, moved }
let cursorAsked = false;

function mouseText(action, at) {
  return action + " on " + at.module + " at " + at.x + "," + at.y;
}

picture.addEventListener("pointerdown", (event) => {
  const at = moduleAt(event);
  if (!at || panel.readOnly) return;
  picture.setPointerCapture(event.pointerId);
  pressed = { at, downAt: performance.now(), moved: false };
});

picture.addEventListener("pointermove", (event) => {
  const at = moduleAt(event);
  if (pressed) {
    if (at && at.module === pressed.at.module && (at.x !== pressed.at.x || at.y !== pressed.at.y)) {
      pressed.moved = true;
      pressed.at = at;
      post("api/mouse", { action: "drag", module: at.module, x: at.x, y: at.y },
           mouseText("drag", at));
    }
    return;
  }
  if (!at) { picture.style.cursor = "default"; return; }
  if (cursorAsked) return;
  cursorAsked = true;
  cockpitFetch("api/cursor?" + new URLSearchParams(at)).then((r) => r.json()).then((answer) => {
    picture.style.cursor = cursors[answer.cursor] || "default";
  }).catch(() => {}).finally(() => { cursorAsked = false; });
});

picture.addEventListener("pointerup", () => {
  if (!pressed) return;
  const { at, downAt, moved } = pressed;
  pressed = null;
  if (moved) return;
  const heldMs = performance.now() - downAt;
  if (heldMs < holdAfterMs) {
    post("api/mouse", { action: "click", module: at.module, x: at.x, y: at.y },
         mouseText("click", at));
  } else {
    const repeats = Math.max(1, Math.round((heldMs - holdAfterMs) * cyclesPerSecond / 1000));
    post("api/mouse", { action: "hold", module: at.module, x: at.x, y: at.y, repeats },
         mouseText("hold", at) + " for " + repeats + " cycles");
  }
});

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

function showFailures() {
  const box = document.getElementById("failures");
  if (box.children.length !== panel.failures.length) {
    box.replaceChildren(...panel.failures.map((failure) => {
      const label = document.createElement("label");
      const check = document.createElement("input");
      check.type = "checkbox";
      check.dataset.key = String(failure.key);
      check.addEventListener("change", () => {
        post("api/fail", { key: failure.key, on: check.checked ? "on" : "off" },
             "failure " + failure.key + " (" + failure.name + ") " +
             (check.checked ? "on" : "off")).then(refresh);
      });
      label.append(check, " " + failure.key + " " + failure.name);
      return label;
    }));
  }
  panel.failures.forEach((failure, i) => {
    box.children[i].querySelector("input").checked = failure.on;
  });
}

async function refresh() {
  let next;
  try {
    const response = await cockpitFetch("api/panel");
    if (!response.ok) return;
    next = await response.json();
  } catch (error) {
    return;  // fsim is busy or gone; the next refresh asks again
  }
  panel = next;
  document.body.classList.toggle("readonly", panel.readOnly);
  const list = document.getElementById("modules");
  list.replaceChildren(...panel.modules.map((m) => {
    const item = document.createElement("li");
    const at = document.createElement("span");
    at.className = "at";
    at.textContent = " at " + m.x + "," + m.y + ", " + m.width + "x" + m.height;
    item.append(m.name + (m.gauge !== m.name ? " (" + m.gauge + ")" : ""), at);
    return item;
  }));
  showVariables();
  showFailures();
  document.getElementById("message").textContent = panel.message;
  document.getElementById("clock").textContent = "simulator time " + panel.clock;
  const reports = document.getElementById("reports");
  reports.hidden = panel.reports === undefined;
  reports.textContent = panel.reports || "";
}

function keyEventItem(key) {
  const item = document.createElement("li");
  const name = document.createElement("span");
  name.className = "key-name";
  name.textContent = key.name || "unnamed event";
  const id = document.createElement("span");
  id.className = "key-id";
  id.textContent = " " + key.event + " ";
  item.append(name, id, String(key.value));
  item.title = item.textContent;
  return item;
}

function showUpdate(update) {
  document.getElementById("message").textContent = update.message;
  const keys = document.getElementById("keys");
  for (const key of update.keys) keys.prepend(keyEventItem(key));
  while (keys.children.length > keptKeyEvents) keys.lastChild.remove();
  cockpitFrames.want(update.frame);
}

// The server-sent events, read as a stream (an EventSource cannot send the key).
async function followEvents() {
  for (;;) {
    try {
      const response = await cockpitFetch("events", { cache: "no-store" });
      if (!response.ok || !response.body) throw new Error("no events: " + response.status);
      const reader = response.body.pipeThrough(new TextDecoderStream()).getReader();
      let pending = "";
      for (;;) {
        const { value, done } = await reader.read();
        if (done) break;
        pending += value;
        let end;
        while ((end = pending.indexOf("\n\n")) >= 0) {
          const event = pending.slice(0, end);
          pending = pending.slice(end + 2);
          if (event.startsWith("data: ")) showUpdate(JSON.parse(event.slice(6)));
        }
      }
    } catch (error) {
      // fsim is busy or gone; ask again shortly, as an EventSource would.
    }
    await new Promise((resolve) => setTimeout(resolve, 1000));
  }
}

followEvents();
refresh();
cockpitFrames.start();
setInterval(refresh, 1000);
