"""The setup program's build steps and its pictures."""
