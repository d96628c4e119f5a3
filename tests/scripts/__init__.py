"""The commands of scripts/ under test."""
