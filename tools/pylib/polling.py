"""Waiting for what a test or script waits for, polling within a bound."""

import time

# The bound of a wait that names none: generous, since a loaded machine is slow, not wrong.
POLL_SECONDS = 15


def poll(what, condition, seconds=POLL_SECONDS):
    """condition()'s first true value within seconds, else an AssertionError naming what."""
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("not within %d s: %s" % (seconds, what))
        time.sleep(0.05)
