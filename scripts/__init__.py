"""The helpers of the commands in this folder."""
