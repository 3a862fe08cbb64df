#!/usr/bin/env python3
"""scripts/frame-stats-check against small frame-stats files whose verdict is known: only the
chase's frames count for the draws, a retry's frames are held to their own limit, a bust scene
that grows fails, and a file with fewer runs than asked fails."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "frame-stats-check")
HEADER = "frame,draws,state_changes,upload_bytes,atlas_uploads,game_cpu_ms,gpu_bytes,heap_bytes,run,chase,retry"


def frames(runs, chase=1800, stand=300, retry=4, draws=60, stand_draws=60, cpu=1.0, retry_cpu=0.8,
           grow=0):
    """Rows of `runs` runs: a chase, its bust scene standing, then a retry into the next run."""
    out, f = [], 0
    for run in range(1, runs + 1):
        for _ in range(chase):
            out.append((f, draws, cpu, 1, 0, run))
            f += 1
        for k in range(stand):
            out.append((f, stand_draws + (grow * k) // stand, cpu, 0, 0, run))
            f += 1
        if run < runs:
            for _ in range(retry):
                out.append((f, 10, retry_cpu, 0, 1, run))
                f += 1
    return out


def check(rows, *args):
    with tempfile.NamedTemporaryFile("w", suffix=".csv", delete=False) as t:
        t.write(HEADER + "\n")
        for f, d, c, ch, rt, run in rows:
            t.write(f"{f},{d},200,1000,{1 if f == 0 else 0},{c:.3f},40000000,80000000,{run},{ch},{rt}\n")
        path = t.name
    try:
        p = subprocess.run([sys.executable, CHECK, path, *args], capture_output=True, text=True)
        return p.returncode, p.stdout
    finally:
        os.unlink(path)


def main():
    cases = [
        # (what, rows, args, exit status expected)
        ("a sound file", frames(3), [], 0),
        ("the runs asked for are there", frames(3), ["--runs", "3"], 0),
        ("fewer runs than asked", frames(3), ["--runs", "4"], 1),
        ("many draws off the chase do not count", frames(2, stand_draws=400), [], 0),
        ("many draws in the chase", frames(2, draws=140), [], 1),
        ("a slow retry frame", frames(2, retry_cpu=2.0), [], 1),
        ("a slow chase frame", frames(2, cpu=4.5), [], 1),
        ("a bust scene that keeps growing", frames(1, stand=6000, grow=40), [], 1),
        ("a bust scene that holds", frames(1, stand=6000), [], 0),
    ]
    failed = 0
    for what, rows, args, want in cases:
        got, out = check(rows, *args)
        if got != want:
            failed += 1
            print(f"FAIL {what}: exit {got}, expected {want}\n{out}")
    code, out = check([])
    if code != 1 or "no rows" not in out:
        failed += 1
        print(f"FAIL an empty file: exit {code}\n{out}")
    p = subprocess.run([sys.executable, CHECK, "/nonexistent/f.csv"], capture_output=True, text=True)
    if p.returncode != 2:
        failed += 1
        print(f"FAIL a missing file: exit {p.returncode}\n{p.stdout}")
    print(f"{len(cases) + 2 - failed} of {len(cases) + 2} cases hold")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
