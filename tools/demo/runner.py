"""The demo's run: builds what it needs, prepares the sortie, flies its steps in order, keeps
the logs and pictures and writes the summary."""

import argparse
import os
import shutil
import sys

from tools.demo import pictures
from tools.demo.build import build
from tools.demo.processes import DemoError
from tools.demo.scenario import TITLE, prepare
from tools.demo.sortie import COMPANION_LOG, NotSeen, Sortie
from tools.demo.steps import STEPS
from tools.demo.summary import write_summary
from tools.pylib.build_target import TOP, Target
from tools.pylib.ending_signals import Ended, end_on_signals, ignore_ending_signals
from tools.pylib.fsim_driver import FsimError

NEEDED_PROGRAMS = ("fsim", "MerrowZevFT", "prefilled_companion")
GAUGE_TAPE = "gauges.wav"


def fly(s):
    for step, keys in STEPS:
        features = [f for f in s.features if f.key in keys]
        try:
            if not s.companion.running():
                raise NotSeen("the companion program has ended")
            for key, evidence in step(s).items():
                feature = next(f for f in features if f.key == key)
                if isinstance(evidence, NotSeen):
                    feature.why = str(evidence)
                    s.event("NOT SEEN: %s: %s" % (feature.title, evidence))
                else:
                    feature.seen, feature.evidence = True, evidence
        except NotSeen as why:
            for feature in features:
                if not feature.seen and not feature.why:
                    feature.why = str(why)
                    s.event("NOT SEEN: %s: %s" % (feature.title, why))
    s.render("end")


def finish(s):
    """Stops the processes and keeps the companions' logs and the contact sheet."""
    s.stop()
    source = os.path.join(s.stage_dir, COMPANION_LOG)
    if os.path.exists(source):
        shutil.copy(source, os.path.join(s.out, COMPANION_LOG))
    burnout_log = os.path.join(s.out, "burnout", COMPANION_LOG)
    if os.path.exists(burnout_log):
        shutil.copy(burnout_log, os.path.join(s.out, "burnout-companion.log"))
    if s.renders:
        pictures.contact_sheet(s.renders, os.path.join(s.out, "contact-sheet.png"))


def parse_arguments(argv, description):
    parser = argparse.ArgumentParser(prog="scripts/demo", description=description)
    parser.add_argument("--windows", action="store_true",
                        help="fly with the Windows deliverables under Wine")
    parser.add_argument("--short", action="store_true", help="a short form of the sortie")
    parser.add_argument("--out", default=os.path.join(TOP, "out", "demo"),
                        help="the output folder (out/demo)")
    parser.add_argument("--no-build", action="store_true",
                        help="neither set up nor build: use the builds as they are")
    parser.add_argument("--build-dir", help="with --no-build: the build folder to fly "
                        "(build/native, or build/windows with --windows)")
    args = parser.parse_args(argv)
    if args.build_dir and not args.no_build:
        parser.error("--build-dir goes with --no-build")
    return args


def show_build_progress(text):
    if sys.stdout.isatty():
        sys.stdout.write("\r\033[K  " + text[:110])
        sys.stdout.flush()


def main(argv, description=None):
    args = parse_arguments(argv, description)
    out = os.path.abspath(args.out)
    target = Target(args.windows, args.build_dir)
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    try:
        if not args.no_build:
            build(target, out, show_build_progress)
        for needed in NEEDED_PROGRAMS:
            if not os.path.exists(target.program(needed)):
                raise DemoError("%s is not built: run scripts/demo without --no-build" % needed)
    except DemoError as error:
        print("demo: %s" % error, file=sys.stderr)
        return 2

    print("Sortie of the %s (%s build%s)" % (TITLE, target.name, ", short form" if args.short
                                               else ""), flush=True)
    # fsim's software sound device exists in the native build only.
    gauge_tape = None if target.windows else os.path.join(out, GAUGE_TAPE)
    s = Sortie(target, out, args.short, gauge_tape=gauge_tape)
    end_on_signals()
    try:
        prepare(s)
        fly(s)
    except (DemoError, FsimError, NotSeen) as error:
        s.event("the sortie broke off: %s" % error)
    except KeyboardInterrupt:
        s.event("interrupted")
    except Ended as ended:
        s.event("ended by %s" % ended)
    finally:
        ignore_ending_signals()
        finish(s)
    return 0 if write_summary(s) else 1
