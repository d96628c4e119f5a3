"use strict";
// The cockpit page: the panel as fsim draws it (frames.js) and as the pointer works it
// (panel_view.js), the variables (variables.js), the failures, message line, clock, next
// report and key events around it, kept up to date from fsim's events and its panel
// description.

const keptKeyEvents = 100;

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
  document.getElementById("clock").textContent = "simulator time (UTC) " + panel.clock;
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
