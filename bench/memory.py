#!/usr/bin/env python3
"""Peak memory of every scene: runs each one for 10 s offscreen (drawn, with its frame cap) and
headless, under /usr/bin/time -v, and reports the peak resident size and the CPU share.
Goal: at most 150 MB for every scene, drawn or headless.

usage: bench/memory.py [--seconds S] [--cpu LIST] [--bin PATH] [--fps N] [SCENE ...]
"""
import argparse, os, re, subprocess, sys, tempfile

ap = argparse.ArgumentParser()
# Every registered scene: the menus build music and pictures the level does not, so each counts.
ap.add_argument("scenes", nargs="*", default=["InGame", "Menu", "MenuClassic", "MenuPages", "Splash", "SignIn",
                                              "TutorialGhost", "ServicesBench", "Demo1", "Demo2", "Demo3", "Sandbox",
                                              "TrackSandbox", "SettingsSandbox"])
ap.add_argument("--seconds", type=float, default=10)
ap.add_argument("--cpu", default="", help="taskset CPU list, e.g. 3 (empty: no pinning)")
ap.add_argument("--fps", default="", help="passed on as --fps (empty: the game's default)")
ap.add_argument("--bin", default=os.path.join(os.environ.get("BUILD_DIR", "build"), "bin", "lanternrail"))
a = ap.parse_args()

env = dict(os.environ)
env.setdefault("SDL_VIDEODRIVER", "offscreen")
env.setdefault("SDL_AUDIODRIVER", "dummy")
worst = 0.0
print("%-14s %-9s %10s %6s %6s" % ("scene", "mode", "peak MiB", "CPU", "exit"))
for scene in a.scenes:
    for headless in (False, True):
        with tempfile.TemporaryDirectory() as data:
            cmd = ["/usr/bin/time", "-v", a.bin, "--data-dir", data, "--scene", scene,
                   "--seconds", str(a.seconds)]
            if headless:
                cmd.append("--headless")
            elif a.fps:
                cmd += ["--fps", a.fps]
            if a.cpu:
                cmd = ["taskset", "-c", a.cpu] + cmd
            p = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        rss = re.search(r"Maximum resident set size \(kbytes\): (\d+)", p.stderr)
        cpu = re.search(r"Percent of CPU this job got: (\S+)", p.stderr)
        mib = int(rss.group(1)) / 1024 if rss else float("nan")
        worst = max(worst, mib)
        print("%-14s %-9s %10.1f %6s %6d" % (scene, "headless" if headless else "drawn", mib,
                                            cpu.group(1) if cpu else "?", p.returncode))
print("largest peak: %.1f MiB (goal: at most 150 MB = %.1f MiB)" % (worst, 150e6 / 2**20))
