UPDATE drawings SET area_width = 1e300, created_ms = NULL;
