DELETE FROM drawings WHERE kept_ms IS NULL;
UPDATE drawings SET kept_ms = x'00', thumbnail = 7;
