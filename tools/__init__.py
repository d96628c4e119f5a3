"""The tree's Python tools: the demo, the gauge-module reader, the differential walks and the
library they share (pylib)."""
