"""The checks of the kit and of the tree."""
