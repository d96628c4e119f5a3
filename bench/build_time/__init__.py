"""What the builds' steps and the test runs cost in processor time."""
