#!/usr/bin/env python3
"""Exec to first drawn frame: starts the game with --exit-after-first-frame several times and
reports the time from exec until it prints "first frame" (min and median, in ms).

usage: bench/startup.py [--runs N] [--cpu LIST] [--headless] [--scene NAME] [--bin PATH]
"""
import argparse, os, statistics, subprocess, sys, tempfile, time

ap = argparse.ArgumentParser()
ap.add_argument("--runs", type=int, default=7)
ap.add_argument("--cpu", default="", help="taskset CPU list, e.g. 3 (empty: no pinning)")
ap.add_argument("--headless", action="store_true")
ap.add_argument("--scene", default="InGame")
ap.add_argument("--bin", default=os.path.join(os.environ.get("BUILD_DIR", "build"), "bin", "lanternrail"))
a = ap.parse_args()

env = dict(os.environ)
env.setdefault("SDL_VIDEODRIVER", "offscreen")
env.setdefault("SDL_AUDIODRIVER", "dummy")
times = []
with tempfile.TemporaryDirectory() as data:
    for _ in range(a.runs):
        cmd = [a.bin, "--data-dir", data, "--scene", a.scene, "--exit-after-first-frame"]
        if a.headless:
            cmd.append("--headless")
        if a.cpu:
            cmd = ["taskset", "-c", a.cpu] + cmd
        t0 = time.perf_counter()
        p = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        seen = None
        for line in p.stdout:
            if line.strip() == "first frame":
                seen = time.perf_counter()
                break
        p.wait()
        if seen is None:
            print("no first frame (exit code %d)" % p.returncode, file=sys.stderr)
            sys.exit(1)
        times.append((seen - t0) * 1000)
print("%s%s: exec to first frame over %d runs: min %.0f ms, median %.0f ms" %
      (a.scene, " (headless)" if a.headless else "", a.runs, min(times), statistics.median(times)))
