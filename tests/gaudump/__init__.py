"""The built Windows gauge modules' records against their tables."""
