"""The gauge modules on the sortie's panel and where each sits, in panel pixels."""

from dataclasses import dataclass


@dataclass(frozen=True)
class PanelModule:
    key: str
    pattern: str  # the module file in the build's gauges folder, a glob pattern
    x: int
    y: int

    @property
    def file_name(self):
        """The module file as a person reads it (the pattern stands for the sharp s)."""
        return self.pattern.replace("Fernkomp*2", "Fernkompa\u00df2")


TANKWISE = PanelModule("Tankwise", "Tankwise.gau", 8, 8)
COURSE = PanelModule("course", "BELDRA.Fernkomp*2.Kursgeber.gau", 318, 8)
THROTTLE = PanelModule("throttle", "PMV_Vorn.tq.gau", 595, 8)
SMOKE = PanelModule("smoke", "kwo_smokelamp.gau", 822, 8)
ADF = PanelModule("adf", "Zedra_adf.gau", 595, 196)
COM = PanelModule("com", "ZedraQen_COM_RADIO.gau", 595, 251)

MODULES = [TANKWISE, COURSE, THROTTLE, SMOKE, ADF, COM]
