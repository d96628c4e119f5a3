"use strict";
// The cockpit page: the panel as fsim draws it (frames.js); the pointer on it sent to the
// modules as the script's click, drag and hold; the variables, failures, message line and key
// events beside it.

const picture = document.getElementById("panel");
const answerLine = document.getElementById("answer");
const cursors = { 1: "n-resize", 2: "s-resize", 5: "pointer" };
const holdAfterMs = 300;
const cyclesPerSecond = 18;
let panel = { modules: [], variables: [], failures: [], readOnly: true };

// fsim answers only requests that carry the key it put in this page.
const pageKey = document.querySelector("meta[name='cockpit-key']").content;
window.cockpitFetch = (path, options = {}) =>
  fetch(path, { ...options, headers: { ...options.headers, "X-Cockpit-Key": pageKey } });

async function post(path, fields) {
  const response = await cockpitFetch(path, { method: "POST", body: new URLSearchParams(fields) });
  const answer = await response.text();
  answerLine.textContent = answer;
  return response.ok;
}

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
      post("api/mouse", { action: "drag", module: at.module, x: at.x, y: at.y });
    }
    return;
  }
  if (!at) { picture.style.cursor = "default"; return; }
  if (cursorAsked) return;
  cursorAsked = true;
  cockpitFetch("api/cursor?" + new URLSearchParams(at)).then((r) => r.json()).then((answer) => {
    picture.style.cursor = cursors[answer.cursor] || "default";
  }).finally(() => { cursorAsked = false; });
});

picture.addEventListener("pointerup", () => {
  if (!pressed) return;
  const { at, downAt, moved } = pressed;
  pressed = null;
  if (moved) return;
  const heldMs = performance.now() - downAt;
  if (heldMs < holdAfterMs) {
    post("api/mouse", { action: "click", module: at.module, x: at.x, y: at.y });
  } else {
    const repeats = Math.max(1, Math.round((heldMs - holdAfterMs) * cyclesPerSecond / 1000));
    post("api/mouse", { action: "hold", module: at.module, x: at.x, y: at.y, repeats });
  }
});

function valueText(variable) {
  return variable.bcd !== undefined ? variable.bcd : String(variable.value);
}

function showVariables() {
  const table = document.getElementById("variables");
  const editing = document.activeElement && table.contains(document.activeElement);
  if (editing) return;
  table.replaceChildren();
  for (const variable of panel.variables) {
    const row = table.insertRow();
    row.insertCell().textContent = variable.token + (variable.offset ? " @" + variable.offset : "");
    const meaning = row.insertCell();
    meaning.className = "meaning";
    meaning.textContent = variable.meaning;
    const field = document.createElement("input");
    field.type = "text";
    field.value = valueText(variable);
    field.dataset.token = variable.token;
    field.addEventListener("change", () => {
      post("api/var", { token: variable.token, value: field.value }).then(refresh);
    });
    row.insertCell().append(field);
    const sliderCell = row.insertCell();
    if (variable.bcd === undefined) {
      const slider = document.createElement("input");
      slider.type = "range";
      const span = Math.max(1, Math.abs(variable.value) * 2, 100);
      slider.min = String(Math.min(0, -span / 2));
      slider.max = String(span);
      slider.step = "any";
      slider.value = String(variable.value);
      slider.addEventListener("change", () => {
        post("api/var", { token: variable.token, value: slider.value }).then(refresh);
      });
      sliderCell.append(slider);
    }
  }
}

function showFailures() {
  const box = document.getElementById("failures");
  box.replaceChildren();
  for (const failure of panel.failures) {
    const label = document.createElement("label");
    const check = document.createElement("input");
    check.type = "checkbox";
    check.checked = failure.on;
    check.dataset.key = String(failure.key);
    check.addEventListener("change", () => {
      post("api/fail", { key: failure.key, on: check.checked ? "on" : "off" }).then(refresh);
    });
    label.append(check, " " + failure.key + " ");
    box.append(label);
  }
}

async function refresh() {
  const response = await cockpitFetch("api/panel");
  panel = await response.json();
  document.body.classList.toggle("readonly", panel.readOnly);
  const list = document.getElementById("modules");
  list.replaceChildren(...panel.modules.map((m) => {
    const item = document.createElement("li");
    item.textContent = m.name + " (" + m.gauge + ") at " + m.x + "," + m.y;
    return item;
  }));
  showVariables();
  showFailures();
  document.getElementById("message").textContent = panel.message;
}

function showUpdate(update) {
  document.getElementById("message").textContent = update.message;
  const keys = document.getElementById("keys");
  for (const key of update.keys) {
    const item = document.createElement("li");
    item.textContent = key.event + " " + key.value;
    keys.prepend(item);
  }
  while (keys.children.length > 100) keys.lastChild.remove();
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
