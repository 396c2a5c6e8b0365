INSERT INTO strokes SELECT drawing, seq + 10, drawn_ms, 2, g, b, a, -width, x'0000807f0000807f' FROM strokes;
