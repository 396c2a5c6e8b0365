UPDATE strokes SET r = 'red' WHERE seq = 0;
