"""Starts fsim with every gauge module on one panel, the companion program and the demo's
scenario (the flying boat on the water at Kiel, clock 14:00, the radio reports due), serves the
cockpit page and prints the address to open (the page plays the gauges' sounds and the
companion's Morse once its sound is turned on). Runs until Ctrl-C, SIGTERM or SIGHUP, then
stops fsim and the companion and removes the simulator's folder. Needs the native build
(scripts/demo builds it)."""

import argparse
import os
import sys
import time

from tools.demo import scenario, sortie
from tools.demo.processes import DemoError
from tools.pylib.build_target import TOP, Target
from tools.pylib.ending_signals import Ended, end_on_signals, ignore_ending_signals
from tools.pylib.fsim_driver import FsimError

ADDRESS_TIMEOUT_SECONDS = 10


def parse_arguments(argv):
    parser = argparse.ArgumentParser(prog="scripts/cockpit", description=__doc__)
    parser.add_argument("--readonly", action="store_true", help="the page changes nothing")
    parser.add_argument("--out", default=os.path.join(TOP, "out", "cockpit"),
                        help="the output folder (out/cockpit)")
    parser.add_argument("--build-dir", help="the native build folder to run (build/native)")
    parser.add_argument("--tape", metavar="FILE.wav",
                        help="records the panel's sound into this WAV file, which grows for as "
                        "long as the cockpit runs (none by default)")
    return parser.parse_args(argv)


def main(argv):
    args = parse_arguments(argv)
    target = Target(False, args.build_dir)
    if not os.path.exists(target.program("fsim")):
        print("cockpit: no native build; run scripts/demo or scripts/test first", file=sys.stderr)
        return 1
    out = os.path.abspath(args.out)
    # The page plays the companion's Morse as its tape grows beside the staged program.
    tape = os.path.join(sortie.stage_folder(out), sortie.COMPANION_TAPE)
    # The page says when the next of the flight's radio reports falls due.
    reports = scenario.flight_file(out)
    options = ["--http", "127.0.0.1:0"] + (["--http-readonly"] if args.readonly else []) + [
        "--http-tape", tape, "--http-reports", reports]
    s = sortie.Sortie(target, out, short=False, fsim_options=options,
                      gauge_tape=os.path.abspath(args.tape) if args.tape else None)
    end_on_signals()
    try:
        scenario.prepare(s)
        address = s.fsim.cockpit_address(ADDRESS_TIMEOUT_SECONDS)
        if address is None:
            print("cockpit: fsim gave no address (see %s)" % s.fsim.error_path, file=sys.stderr)
            return 1
        print("cockpit: open %s   (Ctrl-C ends it)" % address, flush=True)
        while s.companion.running() and s.fsim.running():
            time.sleep(0.5)
        print("cockpit: the companion or fsim has ended", file=sys.stderr)
        return 1
    except (DemoError, FsimError, sortie.NotSeen) as error:
        print("cockpit: %s" % error, file=sys.stderr)
        return 1
    except (KeyboardInterrupt, Ended):
        return 0
    finally:
        ignore_ending_signals()
        s.stop()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
