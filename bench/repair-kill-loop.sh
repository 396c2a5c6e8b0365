#!/usr/bin/env bash
# A repair of a damaged Drawings.db killed (kill -9) at random moments, then started again.
#   bench/repair-kill-loop.sh PROGRAM [RUNS] [SEED]
# Makes a Drawings.db of 40 drawings and 609 strokes (39 kept in the gallery, one on the slate),
# and from it five damaged files (a page scrambled at the end, in the middle and near the start,
# the last page cut off, two pages scrambled). For each: one uninterrupted repair (the program
# started once) and `sqlite3 .recover` of it. Then RUNS (default 150) times: a fresh data folder
# with one of the damaged files, the program started and killed at a random moment while the
# repair file exists (or, when it was too quick, at a random moment of its start), then started
# again to the end. Each such folder must show what the uninterrupted repair shows (the dump's
# gallery and slate strokes, and every row of the file), and hold every stroke that .recover got
# intact (equal to the sound file's). KILL_FROM_START=1 kills at a random moment from the start
# instead (for a program that makes no repair file). Where `sqlite3 .recover` cannot run (Debian's libsqlite3
# has no sqlite_dbpage table, and its .recover stops at "sql error: SQL logic error"), the
# strokes intact in the damaged file are found by reading its pages here instead. Needs python3
# and sqlite3. Prints one result line; exits 1 when a run differs.
set -euo pipefail
PROG=$(realpath "$1")
RUNS=${2:-150}
SEED=${3:-1}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export WORK PROG RUNS SEED PYTHONUNBUFFERED=1

python3 - <<'EOF'
import json, os, random, shutil, signal, sqlite3, struct, subprocess, sys, time

work, prog, runs = os.environ["WORK"], os.environ["PROG"], int(os.environ["RUNS"])
rng = random.Random(int(os.environ["SEED"]))
PAGE = 4096

def make_sound(path):
    db = sqlite3.connect(path)
    db.executescript("""
        PRAGMA journal_mode = WAL;
        CREATE TABLE drawings(id INTEGER PRIMARY KEY, created_ms INTEGER NOT NULL, kept_ms INTEGER,
            thumbnail BLOB, area_width REAL NOT NULL DEFAULT 1090, area_height REAL NOT NULL DEFAULT 720);
        CREATE INDEX drawings_by_kept ON drawings(kept_ms, id);
        CREATE TABLE strokes(drawing INTEGER NOT NULL, seq INTEGER NOT NULL, drawn_ms INTEGER NOT NULL,
            r REAL NOT NULL, g REAL NOT NULL, b REAL NOT NULL, a REAL NOT NULL, width REAL NOT NULL,
            points BLOB NOT NULL, PRIMARY KEY(drawing, seq)) WITHOUT ROWID;
        PRAGMA user_version = 1;
    """)
    strokes = 0
    for d in range(1, 41):
        n = 609 // 40 + (1 if d <= 609 % 40 else 0)
        for seq in range(n):
            pts = b"".join(struct.pack("=ff", rng.uniform(-1.5, 1.5), rng.uniform(-1, 1))
                           for _ in range(rng.randint(5, 120)))
            db.execute("INSERT INTO strokes VALUES (?,?,?,?,?,?,1,?,?)",
                       (d, seq, 1000 * d + seq, rng.random(), rng.random(), rng.random(), rng.choice([3, 5, 9]), pts))
            strokes += 1
        kept = None if d == 40 else 1000 * d + 999
        db.execute("INSERT INTO drawings(id, created_ms, kept_ms, thumbnail) VALUES (?,?,?,?)",
                   (d, 1000 * d, kept, None if kept is None else bytes(rng.getrandbits(8) for _ in range(5000))))
        db.commit()
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    db.close()
    assert strokes == 609

def scramble(b, page):
    b = bytearray(b)
    for i in range(PAGE):
        b[page * PAGE + i] = (0x5A ^ (i * 7) ^ page) & 0xFF
    return bytes(b)

sound = os.path.join(work, "sound.db")
make_sound(sound)
for s in ("-wal", "-shm"):
    if os.path.exists(sound + s): os.remove(sound + s)
raw = open(sound, "rb").read()
pages = len(raw) // PAGE
variants = {
    "last page scrambled": scramble(raw, pages - 1),
    "middle page scrambled": scramble(raw, pages // 2),
    "page near the start scrambled": scramble(raw, 3),
    "last page cut off": raw[:-PAGE],
    "two pages scrambled": scramble(scramble(raw, pages // 3), 2 * pages // 3),
}

script = os.path.join(work, "frames.script")
open(script, "w").write("frames 2\n")

def start(folder, dump):
    return subprocess.Popen([prog, "--headless", "--data-dir", folder, "--script", script, "--dump", dump],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

def rows(path):
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    out = (db.execute("SELECT * FROM drawings ORDER BY id").fetchall(),
           db.execute("SELECT * FROM strokes ORDER BY drawing, seq").fetchall())
    db.close()
    return out

def shown(dump):
    d = json.load(open(dump))
    return json.dumps([d["gallery"], d["canvas"]["recorded"]])

def folder_with(name, bytes_):
    folder = os.path.join(work, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    open(os.path.join(folder, "Drawings.db"), "wb").write(bytes_)
    return folder

sound_strokes = set(rows(sound)[1])

def recover(damaged_file):
    """The strokes `sqlite3 .recover` gets intact, or None where it cannot run (a libsqlite3
    without the sqlite_dbpage table, as Debian's 3.40 is)."""
    rec = os.path.join(work, "recovered.db")
    if os.path.exists(rec): os.remove(rec)
    out = subprocess.run(["sqlite3", damaged_file, ".recover"], capture_output=True, text=True)
    if out.returncode != 0 or "sql error" in out.stderr or "INSERT" not in out.stdout:
        return None
    subprocess.run(["sqlite3", rec], input=out.stdout, text=True, capture_output=True)
    db = sqlite3.connect(rec)
    got = set(db.execute("SELECT * FROM main.strokes").fetchall())
    db.close()
    return got & sound_strokes

def page_cells(b):
    """The same found another way: every cell of every b-tree page of the file (not on the free
    list) decoded as SQLite lays records out; a stroke is a record of nine values."""
    U = PAGE - b[20]
    npages = len(b) // PAGE
    free, trunk = set(), int.from_bytes(b[32:36], "big")
    while 0 < trunk <= npages and trunk not in free:
        free.add(trunk); t = (trunk - 1) * PAGE
        free.update(int.from_bytes(b[t + 8 + 4 * i:t + 12 + 4 * i], "big") for i in range(int.from_bytes(b[t + 4:t + 8], "big")) if 8 + 4 * i < U)
        trunk = int.from_bytes(b[t:t + 4], "big")
    def varint(buf, at):
        v = 0
        for i in range(9):
            c = buf[at + i]
            if i == 8: return (v << 8) | c, at + 9
            v = (v << 7) | (c & 0x7F)
            if c < 0x80: return v, at + i + 1
    def payload(at, size, table):
        x = U - 35 if table else (U - 12) * 64 // 255 - 23
        m = (U - 12) * 32 // 255 - 23
        local = size if size <= x else (m + (size - m) % (U - 4) if m + (size - m) % (U - 4) <= x else m)
        out, nxt = bytes(b[at:at + local]), int.from_bytes(b[at + local:at + local + 4], "big") if local < size else 0
        while len(out) < size:
            if not 0 < nxt <= npages: return None
            o = (nxt - 1) * PAGE
            out += bytes(b[o + 4:o + 4 + min(U - 4, size - len(out))]); nxt = int.from_bytes(b[o:o + 4], "big")
        return out
    def record(p):
        try:
            h, at = varint(p, 0)
            types, vals = [], []
            while at < h:
                t, at = varint(p, at); types.append(t)
            d = h
            for t in types:
                if t == 0: vals.append(None)
                elif t <= 6:
                    n = [0, 1, 2, 3, 4, 6, 8][t]; vals.append(int.from_bytes(p[d:d + n], "big", signed=True)); d += n
                elif t == 7: vals.append(struct.unpack(">d", p[d:d + 8])[0]); d += 8
                elif t in (8, 9): vals.append(t - 8)
                else:
                    n = (t - 12) // 2; v = p[d:d + n]; vals.append(v if t % 2 == 0 else v.decode("utf-8", "replace")); d += n
            return tuple(vals) if d == len(p) else None
        except Exception:
            return None
    got = set()
    for pg in range(2, npages + 1):
        if pg in free: continue
        o = (pg - 1) * PAGE
        flag = b[o]
        if flag not in (0x0A, 0x02): continue
        hdr = 12 if flag == 0x02 else 8
        for i in range(int.from_bytes(b[o + 3:o + 5], "big")):
            try:
                cell = o + int.from_bytes(b[o + hdr + 2 * i:o + hdr + 2 * i + 2], "big") + (4 if flag == 0x02 else 0)
                size, at = varint(b, cell)
                p = payload(at, size, False)
                r = p and record(p)
                if r and len(r) == 9: got.add(r)
            except Exception:
                pass
    return got & sound_strokes

expected, recovered_intact, repair_time, aside_time = {}, {}, {}, {}
from_start = os.environ.get("KILL_FROM_START") == "1"
for name, damaged in variants.items():
    folder = folder_with("whole", damaged)
    dump = os.path.join(work, "whole.json")
    p = start(folder, dump)
    repair = os.path.join(folder, "Drawings.db.repair")
    aside = os.path.join(folder, "Drawings.db.damaged")
    t0 = time.monotonic(); seen = None
    while p.poll() is None:
        if seen is None and os.path.exists(repair): seen = time.monotonic()
        if os.path.exists(aside) and name not in aside_time: aside_time[name] = time.monotonic() - t0
        if seen is not None and not os.path.exists(repair): break
    if p.wait() != 0: sys.exit(f"{name}: the uninterrupted run failed")
    repair_time[name] = (time.monotonic() - seen) if seen else 0.0
    expected[name] = (shown(dump), rows(os.path.join(folder, "Drawings.db")))
    # What .recover gets of it, and of that what is intact: equal to the sound file's rows.
    damaged_file = os.path.join(work, "damaged.db")
    open(damaged_file, "wb").write(damaged)
    recovered_intact[name], how = recover(damaged_file), ".recover"
    if recovered_intact[name] is None:
        recovered_intact[name], how = page_cells(damaged), "a page-by-page reading"
    kept = set(expected[name][1][1])
    missing = recovered_intact[name] - kept
    print(f"{name}: the repair keeps {len(kept)} of 609 strokes, {len(expected[name][1][0])} of 40 drawings; "
          f"{how} gets {len(recovered_intact[name])} intact, {len(missing)} of them missing from the repair; "
          f"repair file there for {1000 * repair_time[name]:.1f} ms")

names = list(variants)
differ = lost = during = 0
for run in range(runs):
    name = names[run % len(names)]
    folder = folder_with("run", variants[name])
    repair = os.path.join(folder, "Drawings.db.repair")
    dump = os.path.join(work, "run.json")
    p = start(folder, dump)
    # The moment: a random one of the repair file's life (twice its usual length, so that the
    # swap at its end is hit too), counted from when it appears.
    if from_start:
        # A program that builds no repair file: a random moment from its start to twice the
        # time its damaged file took to go aside.
        time.sleep(rng.uniform(0, 2 * aside_time.get(name, 0.5)))
        was_there = os.path.exists(repair)
    else:
        deadline = time.monotonic() + 10
        while p.poll() is None and not os.path.exists(repair) and time.monotonic() < deadline:
            pass
        was_there = os.path.exists(repair)
        time.sleep(rng.uniform(0, 2 * max(repair_time[name], 0.002)))
    p.send_signal(signal.SIGKILL)
    p.wait()
    during += was_there
    p = start(folder, dump)
    if p.wait() != 0:
        print(f"run {run} ({name}): the start after the kill failed"); differ += 1; continue
    got = (shown(dump), rows(os.path.join(folder, "Drawings.db")))
    if got != expected[name]:
        print(f"run {run} ({name}): differs from the uninterrupted repair"); differ += 1
    missing = recovered_intact[name] - set(got[1][1])
    if missing:
        print(f"run {run} ({name}): {len(missing)} strokes .recover gets intact are missing"); lost += 1

ok = differ == 0 and lost == 0
print(f"repair-kill-loop: {runs} runs killed (kill -9), {during} of them while the repair file existed; "
      f"{runs - differ} the same as an uninterrupted repair; {runs - lost} with every stroke {how} gets intact: "
      f"{'PASS' if ok else 'FAIL'}")
sys.exit(0 if ok else 1)
EOF
