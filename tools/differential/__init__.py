"""The native build against the Windows build under Wine, answer by answer."""
