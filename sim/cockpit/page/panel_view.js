"use strict";
// The panel on the page: scaled to fill the space it has, and the pointer on it sent to the
// modules as the script's click, drag and hold.

const picture = document.getElementById("panel");
const scaleChoice = document.getElementById("panel-scale");
const cursors = { 1: "n-resize", 2: "s-resize", 5: "pointer" };
const holdAfterMs = 300;
const cyclesPerSecond = 18;
// Beside the panel the variables need this much; a narrower window puts them below it.
const sideLeastPx = 340;
const narrowBelowPx = 900;
const leftLeastPx = 480;
const lowerLeastPx = 150;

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
