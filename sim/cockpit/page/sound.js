"use strict";
// The panel's sound and the companion's Morse, played through Web Audio once the person turns
// the sound on (browsers start audio only after a gesture). fsim sends GET /sound as chunks:
// a 12-byte little-endian header (u32 number, u32 rate in Hz, u16 frames, u8 source, u8 0)
// and the chunk's 16-bit samples. Each source is played as one unbroken line: a chunk starts
// where the one before it ends.

const soundButton = document.getElementById("sound");
const soundHeaderBytes = 12;
const soundLeadSeconds = 0.15;  // how far ahead a line starts again after running dry
const soundMostAheadSeconds = 1.0;  // a line further ahead than this drops what comes
const soundSources = ["panel", "morse"];

const sound = { context: null, reader: null, lineEnds: {}, chunks: 0, samples: {}, peak: {} };

// For tests: what arrived since the sound was turned on, by source.
window.cockpitSound = () => ({
  on: sound.context !== null,
  state: sound.context ? sound.context.state : "closed",
  chunks: sound.chunks,
  samples: { ...sound.samples },
  peak: { ...sound.peak },
});

function playChunk(source, rateHz, view, frames) {
  const name = soundSources[source] || "other";
  let peak = sound.peak[name] || 0;
  const buffer = sound.context.createBuffer(1, frames, rateHz);
  const data = buffer.getChannelData(0);
  for (let i = 0; i < frames; ++i) {
    const sample = view.getInt16(soundHeaderBytes + 2 * i, true);
    peak = Math.max(peak, Math.abs(sample));
    data[i] = sample / 32768;
  }
  sound.peak[name] = peak;
  sound.samples[name] = (sound.samples[name] || 0) + frames;
  sound.chunks += 1;
  const now = sound.context.currentTime;
  let startAt = sound.lineEnds[name] || 0;
  if (startAt < now) startAt = now + soundLeadSeconds;
  if (startAt > now + soundMostAheadSeconds) return;
  const player = sound.context.createBufferSource();
  player.buffer = buffer;
  player.connect(sound.context.destination);
  player.start(startAt);
  sound.lineEnds[name] = startAt + buffer.duration;
}

async function streamSound(context) {
  const response = await window.cockpitFetch("sound", { cache: "no-store" });
  if (!response.ok || !response.body) throw new Error("fsim sends no sound: " + response.status);
  const reader = response.body.getReader();
  sound.reader = reader;
  let pending = new Uint8Array(0);
  while (sound.context === context) {
    const { value, done } = await reader.read();
    if (done) break;
    const joined = new Uint8Array(pending.length + value.length);
    joined.set(pending);
    joined.set(value, pending.length);
    let at = 0;
    while (joined.length - at >= soundHeaderBytes) {
      const view = new DataView(joined.buffer, at);
      const rateHz = view.getUint32(4, true);
      const frames = view.getUint16(8, true);
      const source = view.getUint8(10);
      if (joined.length - at < soundHeaderBytes + 2 * frames) break;
      if (frames > 0 && sound.context === context) playChunk(source, rateHz, view, frames);
      at += soundHeaderBytes + 2 * frames;
    }
    pending = joined.slice(at);
  }
}

function soundOff() {
  if (sound.reader) sound.reader.cancel().catch(() => {});
  if (sound.context) sound.context.close().catch(() => {});
  sound.reader = null;
  sound.context = null;
  soundButton.textContent = "sound on";
  soundButton.setAttribute("aria-pressed", "false");
}

function soundOn() {
  const context = new AudioContext();
  sound.context = context;
  sound.lineEnds = {};
  sound.chunks = 0;
  sound.samples = {};
  sound.peak = {};
  context.resume();
  soundButton.textContent = "sound off";
  soundButton.setAttribute("aria-pressed", "true");
  streamSound(context).catch((error) => { showAnswer("sound stopped: " + error.message, true, ""); }).finally(() => {
    if (sound.context === context) soundOff();
  });
}

soundButton.addEventListener("click", () => {
  if (sound.context) soundOff(); else soundOn();
});
