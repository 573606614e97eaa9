#!/usr/bin/env python3
"""Whole-machine speed of two builds side by side: mdrun on every benchmark cartridge, run
by one build and then the other on one pinned core, round after round, and the medians'
ratio against the row's target.

Usage: bench/ab/ab.py BASE_BUILD NEW_BUILD [--rounds N] [--frames N] [--core N]
                      [--rows NAME,...] [--no-wine] [--pair CORE]
A build folder is the top of a tree (holding native/ and win32/, as scripts/build.sh makes
them) or a native tree itself. The cartridges that are built, not shared, come from the new
build's native tree, so both builds run the same images. The mdrun.exe rows run the
Windows tree's mdrun under wine in a prefix of their own, made for the run and removed
after it. Each figure is mdrun's own frame rate, which leaves out start-up and wine's
set-up. With --pair, A and B run at the same time, one on --core and one on the paired
core (swapped each round), and B / A is the median of the rounds' own ratios: on a host
whose speed drifts from second to second, both sides of a round then see the same drift. Exit status 1 when a run failed or gave no figure.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

SPEED = re.compile(r"^mdrun: (\d+) frames in [0-9.]+ s: (\d+) fps", re.M)


def pico_script(top, path, frames):
    """The busy Pico run's pen and pages (bench/pico/pen_script.py)."""
    with open(path, "w") as f:
        subprocess.run([sys.executable, os.path.join(top, "bench", "pico", "pen_script.py"), str(frames)],
                       stdout=f, check=True)


def rows(shared, new_native, script):
    """(name, target, image, extra arguments, under wine) of every row."""
    roms = os.path.join(shared, "roms")
    built = lambda *p: os.path.join(new_native, *p)
    native = [
        ("mdtest.md", 1.35, os.path.join(roms, "mdtest.md"), []),
        ("ggtest.gg", 1.35, os.path.join(roms, "ggtest.gg"), []),
        ("smstest.sms", 1.15, os.path.join(roms, "smstest.sms"), []),
        ("sgtest.sg", 1.15, os.path.join(roms, "sgtest.sg"), []),
        ("Pico, busy", 1.35, built("bench", "pico", "busy_pico.bin"), ["--input", script]),
        ("32X, SH-2s busy", 1.35, built("bench", "mars", "busy", "busy.32x"), []),
        ("32X, SH-2s polling", 1.35, built("bench", "mars", "poll", "poll.32x"), []),
        ("SVP, DSP busy", 1.2, built("tests", "md", "roms", "svp_test.bin"), []),
    ]
    out = [(n, t, img, extra, False) for n, t, img, extra in native]
    for n, t, img, extra in native:
        if n.startswith(("mdtest", "32X")):
            out.append((n + ", mdrun.exe", t, img, extra, True))
    return out


def trees(folder):
    """(native tree, Windows tree or None) of a build folder."""
    folder = os.path.abspath(folder)
    if os.path.isfile(os.path.join(folder, "tools", "mdrun", "mdrun")):
        return folder, None
    native = os.path.join(folder, "native")
    win32 = os.path.join(folder, "win32")
    return native, win32 if os.path.isdir(win32) else None


def windows_path(p):
    return "Z:" + os.path.abspath(p).replace("/", "\\")


def start(cmd, core, env):
    return subprocess.Popen(["taskset", "-c", str(core)] + cmd, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, env=env)


def finish(p):
    """mdrun's frame rate, or an error text."""
    try:
        _, err = p.communicate(timeout=1800)
    except subprocess.TimeoutExpired:
        p.kill()
        p.communicate()
        return None, "timed out"
    m = SPEED.search(err)
    if p.returncode != 0 or not m:
        tail = err.strip().splitlines()[-1:] or ["no output"]
        return None, "exit %d: %s" % (p.returncode, tail[0])
    return int(m.group(2)), None


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def main():
    top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("base")
    ap.add_argument("new")
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--frames", type=int, default=3000)
    ap.add_argument("--core", type=int, default=2)
    ap.add_argument("--rows", help="only the rows whose names start with one of these (comma-separated)")
    ap.add_argument("--no-wine", action="store_true", help="leave out the mdrun.exe rows")
    ap.add_argument("--pair", type=int, help="run A and B at once, the other on this core")
    ap.add_argument("--shared", default=os.environ.get("DRAVIK_SHARED_DIR", os.path.join(top, "..", "shared")))
    a = ap.parse_args()
    if a.rounds < 1 or a.frames < 1:
        sys.exit("ab.py: rounds and frames must be at least 1")
    if a.pair is not None and a.pair == a.core:
        sys.exit("ab.py: --pair needs a core other than --core")

    builds = [trees(a.base), trees(a.new)]
    for (native, _), given in zip(builds, (a.base, a.new)):
        if not os.access(os.path.join(native, "tools", "mdrun", "mdrun"), os.X_OK):
            sys.exit("ab.py: no native mdrun in %s" % given)
    work = tempfile.mkdtemp(prefix="dravik-ab-")
    try:
        script = os.path.join(work, "pico.script")
        pico_script(top, script, a.frames)
        table = rows(a.shared, builds[1][0], script)
        if a.rows:
            wanted = [w.strip() for w in a.rows.split(",") if w.strip()]
            table = [r for r in table if any(r[0].startswith(w) for w in wanted)]
        wine = shutil.which("wine")
        skipped = {}
        plan = []
        for row in table:
            name, _, image, extra, under_wine = row
            if not os.path.isfile(image) or os.path.getsize(image) == 0:
                skipped[name] = "no image at %s" % image
                continue
            if under_wine:
                exes = [w and os.path.join(w, "tools", "mdrun", "mdrun.exe") for _, w in builds]
                if a.no_wine:
                    skipped[name] = "left out (--no-wine)"
                elif not wine:
                    skipped[name] = "no wine"
                elif not all(e and os.path.isfile(e) for e in exes):
                    skipped[name] = "no mdrun.exe in both Windows trees"
                else:
                    cmds = [[wine, e, windows_path(image), "--frames", str(a.frames)] +
                            [windows_path(x) if x == script else x for x in extra] for e in exes]
                    plan.append((row, cmds))
                continue
            cmds = [[os.path.join(n, "tools", "mdrun", "mdrun"), image, "--frames", str(a.frames)] + extra
                    for n, _ in builds]
            plan.append((row, cmds))

        env = dict(os.environ)
        prefix = os.path.join(work, "wine")
        env.update(WINEPREFIX=prefix, WINEDEBUG="-all")
        if any(r[4] for r, _ in plan):
            # The prefix is made once, before the first timed run.
            subprocess.run(["wineboot", "-i"], env=env, capture_output=True, timeout=600)

        cores = "core %d" % a.core if a.pair is None else "cores %d and %d at once" % (a.core, a.pair)
        print("load before: %s; %s; %d rounds of %d frames; A = %s, B = %s" %
              (load(), cores, a.rounds, a.frames, a.base, a.new), flush=True)
        figures = {r[0]: ([], [], []) for r, _ in plan}
        failed = {}
        for round_ in range(a.rounds):
            for row, cmds in plan:
                name = row[0]
                if name in failed:
                    continue
                if a.pair is None:
                    got = [finish(start(cmds[side], a.core, env)) for side in (0, 1)]
                else:
                    on = (a.core, a.pair) if round_ % 2 == 0 else (a.pair, a.core)
                    got = [finish(p) for p in [start(cmds[side], on[side], env) for side in (0, 1)]]
                for side, (fps, err) in enumerate(got):
                    if err:
                        failed[name] = "%s: %s" % ("AB"[side], err)
                        break
                if name in failed:
                    continue
                for side in (0, 1):
                    figures[name][side].append(got[side][0])
                figures[name][2].append(got[1][0] / got[0][0] if got[0][0] else 0.0)
            print("round %d done (load %s)" % (round_ + 1, load()), file=sys.stderr, flush=True)
        print("load after: %s" % load())
        print()
        print("| run | target | A fps | B fps | B / A | |")
        print("|---|---|---|---|---|---|")
        status = 0
        for name, target, *_ in table:
            if name in skipped:
                print("| %s | %.2f x | | | | not run: %s |" % (name, target, skipped[name]))
                continue
            if name in failed:
                print("| %s | %.2f x | | | | failed: %s |" % (name, target, failed[name]))
                status = 1
                continue
            fa = statistics.median(figures[name][0])
            fb = statistics.median(figures[name][1])
            if a.pair is None:
                ratio = fb / fa if fa else 0.0
            else:
                ratio = statistics.median(figures[name][2])
            print("| %s | %.2f x | %.0f | %.0f | %.2f x | %s |" %
                  (name, target, fa, fb, ratio, "met" if ratio >= target else "below"))
        return status
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
