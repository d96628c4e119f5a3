"""What the demo and the Python tests share: the builds they drive, fsim through its script,
the Windows-1252 texts and PNG pictures."""
