"""The companion's Morse tape: when it has settled, and what multimon-ng hears on it."""

import os
import subprocess
import time
import wave

from tools.demo.sortie import NotSeen

# multimon-ng's raw input: signed 16-bit mono samples at this rate.
RAW_RATE_HZ = 22050
RAW_SAMPLE_BYTES = 2
# Silence after the last sign, so that multimon-ng prints it.
TRAILING_SILENCE_SECONDS = 0.6
DECODE_TIMEOUT_SECONDS = 120
SETTLED_SECONDS = 1.5
SETTLED_SECONDS_UNDER_WINE = 3  # the Windows companion keeps no tape: a fixed wait


def expected_morse(report):
    """The signs multimon-ng prints for a report's text: upper case, '#' as the sign '+'."""
    signs = "".join("+" if c == "#" else c.upper() for c in report)
    return " ".join(signs.split())


def tape_settled(s):
    """A condition that holds once the Morse tape has not grown for a while: the closing
    sign has sounded, so the next report cannot cut it short."""
    since = time.monotonic()
    last = {"size": -1, "at": since}

    def settled():
        if s.target.windows:
            return time.monotonic() - since > SETTLED_SECONDS_UNDER_WINE
        size = os.path.getsize(s.tape_path) if os.path.exists(s.tape_path) else 0
        if size != last["size"]:
            last.update(size=size, at=time.monotonic())
        return time.monotonic() - last["at"] > SETTLED_SECONDS

    return settled


def tape_samples(tape):
    """The tape's samples as multimon-ng reads them raw; NotSeen for a tape it cannot read."""
    try:
        with wave.open(tape, "rb") as recording:
            form = (recording.getnchannels(), recording.getsampwidth(), recording.getframerate())
            if form != (1, RAW_SAMPLE_BYTES, RAW_RATE_HZ):
                raise NotSeen("the Morse tape holds %d channels of %d bytes at %d Hz, not "
                              "16-bit mono at %d Hz" % (form + (RAW_RATE_HZ,)))
            return recording.readframes(recording.getnframes())
    except (OSError, EOFError, wave.Error) as error:
        raise NotSeen("the Morse tape %s cannot be read: %s" % (tape, error))


def decode_morse(tape, raw_path):
    """What multimon-ng hears on the tape; NotSeen when it cannot be asked."""
    silence = bytes(int(TRAILING_SILENCE_SECONDS * RAW_RATE_HZ) * RAW_SAMPLE_BYTES)
    with open(raw_path, "wb") as raw:
        raw.write(tape_samples(tape) + silence)
    try:
        result = subprocess.run(["multimon-ng", "-q", "-c", "-a", "MORSE_CW", "-d", "60",
                                 "-g", "60", "-y", "-t", "raw", raw_path],
                                capture_output=True, timeout=DECODE_TIMEOUT_SECONDS)
    except (OSError, subprocess.TimeoutExpired) as error:
        raise NotSeen("multimon-ng did not decode the Morse tape: %s" % error)
    finally:
        os.remove(raw_path)
    return result.stdout.decode("ascii", "replace")
