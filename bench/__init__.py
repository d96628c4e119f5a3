"""The benchmarks written in Python."""
