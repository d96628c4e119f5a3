"""Flies a sortie of the flying boat on fsim with the staged companion program and every gauge
module on one panel, prints what happens as it happens, and leaves the panel pictures, the
companion's log, the tapes and summary.txt in out/demo/. Exits non-zero when a feature was not
seen. --windows flies it with the Windows deliverables under Wine."""

import sys

from tools.demo import runner

sys.exit(runner.main(sys.argv[1:], __doc__))
