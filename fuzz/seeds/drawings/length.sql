UPDATE strokes SET points = zeroblob(80) || x'01';
