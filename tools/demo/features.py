"""What the sortie shows, feature by feature, with what it saw of each."""

from tools.demo import panel


class Feature:
    def __init__(self, key, title, module):
        self.key, self.title = key, title
        self.module = module and module.pattern
        self.module_name = module and module.file_name
        self.seen, self.evidence, self.why = False, [], ""


def features():
    """The features in the order of the summary, none seen yet."""
    return [
        Feature("engine-lights", "engine lights follow the running engines (companion)", None),
        Feature("throttle", "throttle quadrant levers dragged up move the throttle offsets",
                panel.THROTTLE),
        Feature("water-glue", "water glue holds the flaps at full in the speed band (companion)",
                None),
        Feature("smoke-lamp", "smoke lamp lit by the companion's smoke write", panel.SMOKE),
        Feature("report-text", "radio reports shown as message text (companion)", None),
        Feature("report-morse", "radio reports sent in Morse (companion)", None),
        Feature("fuel-pages", "fuel computer paged through its readouts", panel.TANKWISE),
        Feature("fuel-dump", "fuel dump in the air", panel.TANKWISE),
        Feature("adf", "ADF radio tuned by clicks", panel.ADF),
        Feature("com", "COM radio tuned by clicks", panel.COM),
        Feature("course", "course transmitter turned", panel.COURSE),
    ]
