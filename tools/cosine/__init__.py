"""The deliverables' cosine against a reference of many more bits."""
