"""SIGTERM and SIGHUP end a script as Ctrl-C does: raised in the main thread as an exception, so
that the script's finally blocks stop what it started and remove what it made."""

import signal

ENDING_SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)


class Ended(BaseException):
    """The script was asked to end by a signal. A BaseException, as KeyboardInterrupt is, so
    that no handler of the script's own errors takes it."""

    def __init__(self, signum):
        super().__init__(signal.Signals(signum).name)
        self.signum = signum


def _raise_ended(signum, _frame):
    raise Ended(signum)


def end_on_signals():
    """From now on SIGTERM and SIGHUP raise Ended, and Ctrl-C KeyboardInterrupt."""
    signal.signal(signal.SIGINT, signal.default_int_handler)
    for signum in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, _raise_ended)


def ignore_ending_signals():
    """For the cleanup: a second Ctrl-C, SIGTERM or SIGHUP no longer cuts it short."""
    for signum in ENDING_SIGNALS:
        signal.signal(signum, signal.SIG_IGN)
