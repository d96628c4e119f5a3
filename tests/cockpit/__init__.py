"""fsim's cockpit page under test, from outside and in a headless Chromium."""
