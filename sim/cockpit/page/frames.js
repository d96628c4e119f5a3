"use strict";
// The panel's picture: a canvas at the panel's own pixel size, drawn from fsim's frames. The
// events name the newest frame; a frame is asked for only when it is newer than the one shown,
// and one at a time.

window.cockpitFrames = (() => {
  const canvas = document.getElementById("panel");
  const context = canvas.getContext("2d");
  let shownFrame = -1;
  let wantedFrame = 0;
  let fetching = false;

  async function draw(frame) {
    const response = await cockpitFetch("frame.png?frame=" + frame, { cache: "no-store" });
    if (!response.ok) throw new Error("no frame: " + response.status);
    const picture = await createImageBitmap(await response.blob());
    if (canvas.width !== picture.width || canvas.height !== picture.height) {
      canvas.width = picture.width;
      canvas.height = picture.height;
    }
    context.drawImage(picture, 0, 0);
    picture.close();
    canvas.dataset.frame = String(frame);
    shownFrame = frame;
    document.getElementById("frame").textContent = "frame " + frame;
  }

  function show() {
    if (fetching || wantedFrame === shownFrame) return;
    fetching = true;
    draw(wantedFrame).catch(() => {}).finally(() => {
      fetching = false;
      show();
    });
  }

  return {
    want(frame) {
      wantedFrame = frame;
      show();
    },
    // The panel's size in its own pixels, 0 x 0 before the first frame.
    size: () => ({ width: canvas.width, height: canvas.height }),
    start: show,
  };
})();
