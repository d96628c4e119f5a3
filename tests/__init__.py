"""The process tests and the checks of the tree."""
