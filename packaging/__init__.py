"""The kit as users install it: the ZIP's writer and the setup program's build."""
