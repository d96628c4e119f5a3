"""The demo: a sortie of the flying boat on fsim with the whole kit, and its check."""
