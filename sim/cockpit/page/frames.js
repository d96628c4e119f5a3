"use strict";
// The panel's picture: a canvas at the panel's own pixel size, composed from fsim's updates.
// The events name the newest picture; when it is not the one shown, the page asks for what
// changed since (GET frame?since=N, one request at a time) and draws each rectangle's raw
// pixels where it belongs. fsim answers with the whole panel to a page that shows nothing yet
// or a picture it no longer knows. The update's bytes are little-endian u32 numbers: picture,
// width, height, flags (1: whole), region count; then for each region x, y, width, height and
// its RGBA pixels row by row.

window.cockpitFrames = (() => {
  const canvas = document.getElementById("panel");
  const context = canvas.getContext("2d");
  const wholeFlag = 1;
  const retryMs = 500;
  let shownPicture = -1;
  let wantedPicture = 0;
  let fetching = false;
  // For tests: what the page has asked for and drawn.
  const drawn = { updates: 0, wholes: 0, regions: [] };

  function compose(bytes) {
    const view = new DataView(bytes);
    const word = (at) => view.getUint32(at, true);
    const picture = word(0);
    const width = word(4);
    const height = word(8);
    const whole = (word(12) & wholeFlag) !== 0;
    const count = word(16);
    if (whole) {
      canvas.width = width;
      canvas.height = height;
    } else if (canvas.width !== width || canvas.height !== height) {
      return -1;  // pieces of a panel of another size: start anew
    }
    const regions = [];
    let at = 20;
    for (let i = 0; i < count; ++i) {
      const [x, y, w, h] = [word(at), word(at + 4), word(at + 8), word(at + 12)];
      at += 16;
      const pixels = new Uint8ClampedArray(bytes, at, w * h * 4);
      context.putImageData(new ImageData(pixels, w, h), x, y);
      at += w * h * 4;
      regions.push({ x, y, width: w, height: h });
    }
    drawn.updates += 1;
    drawn.wholes += whole ? 1 : 0;
    drawn.regions = regions;
    return picture;
  }

  async function draw() {
    const asked = wantedPicture;
    const since = shownPicture >= 0 ? "?since=" + shownPicture : "";
    const response = await cockpitFetch("frame" + since, { cache: "no-store" });
    if (!response.ok) throw new Error("no frame: " + response.status);
    shownPicture = compose(await response.arrayBuffer());
    if (shownPicture < 0) return;
    // The answer is the newest picture there was; one named while it came is asked for next.
    if (wantedPicture === asked) wantedPicture = shownPicture;
    canvas.dataset.frame = String(shownPicture);
    document.getElementById("frame").textContent = "frame " + shownPicture;
  }

  function show() {
    if (fetching || wantedPicture === shownPicture) return;
    fetching = true;
    draw().then(() => {
      fetching = false;
      show();
    }, () => {
      // fsim is busy or gone: ask again a little later, not at once.
      setTimeout(() => {
        fetching = false;
        show();
      }, retryMs);
    });
  }

  return {
    want(frame) {
      wantedPicture = frame;
      show();
    },
    // The panel's size in its own pixels, 0 x 0 before the first frame.
    size: () => ({ width: canvas.width, height: canvas.height }),
    start: show,
    drawn: () => ({ ...drawn, regions: drawn.regions.slice() }),
  };
})();
