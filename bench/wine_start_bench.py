#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Windows game's start-up under Wine beside a bare SDL window built with the same toolchain.

    bench/wine_start_bench.py --game build/windows/.../bumbarabanovka.exe \\
                              --bare build/windows/bench/bumba_bare_window.exe [--runs 10]

Runs the two interleaved, each under a virtual X server in one Wine prefix of its own whose server
is started first and kept running (so neither pays for starting Wine's services), and times from
launch to the program's first frame: the line "present" in the file BUMBA_TRACE_FRAMES names,
written as soon as the frame is shown (the game's first is its finished main menu), read every
millisecond. Prints the medians, the median of the ratios of the pairs and each run as JSON. Run it
with a high priority (nice -n -15) on a busy machine. Standard library only.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def first_frame_ms(exe, env, work):
    trace = os.path.join(work, "trace-%d.txt" % time.monotonic_ns())
    run_env = dict(env, BUMBA_TRACE_FRAMES=trace)
    launched = time.monotonic()
    process = subprocess.Popen(["wine", exe, "--scale", "2"], cwd=work, env=run_env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        while time.monotonic() - launched < 30:
            try:
                with open(trace, encoding="ascii", errors="replace") as lines:
                    if any(line.startswith("present ") for line in lines):
                        return (time.monotonic() - launched) * 1000
            except FileNotFoundError:
                pass
            if process.poll() is not None:
                sys.exit("%s ended before its first frame (status %d)" % (exe, process.returncode))
            time.sleep(0.001)
        sys.exit("no frame from %s in 30 s" % exe)
    finally:
        process.kill()
        process.wait()


def measure(args, work):
    env = dict(os.environ, WINEPREFIX=os.path.join(work, "prefix"), WINEDEBUG="-all", HOME=os.path.join(work, "home"),
               WINEDLLOVERRIDES="winemenubuilder.exe=d")
    os.makedirs(env["HOME"])
    subprocess.run(["wineboot", "-i"], env=env, capture_output=True, timeout=120)
    subprocess.run(["wineserver", "-p"], env=env, timeout=60)  # persistent until -k
    # A program with a window all along keeps Wine's desktop process running, as Windows' own desktop
    # always is; else each start would pay for starting it again, or not, as its linger allows.
    desktop = subprocess.Popen(["wine", "notepad"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(2)
    try:
        for exe in (args.bare, args.game):  # a first run of each, not counted: DLLs read from disk
            first_frame_ms(exe, env, work)
        runs = {"bare": [], "game": []}
        for _ in range(args.runs):
            runs["bare"].append(first_frame_ms(args.bare, env, work))
            runs["game"].append(first_frame_ms(args.game, env, work))
    finally:
        desktop.kill()
        subprocess.run(["wineserver", "-k"], env=env, capture_output=True, timeout=60)
    bare, game = statistics.median(runs["bare"]), statistics.median(runs["game"])
    # Each game run beside the bare run just before it: a start under Wine takes one of two lengths
    # (about 55 and about 130 ms here, as Wine's own processes happen to stand), and both programs
    # of a pair nearly always take the same one.
    pairs = statistics.median(g / b for g, b in zip(runs["game"], runs["bare"]))
    return {"bare start ms": round(bare, 1), "game start ms": round(game, 1), "game / bare": round(pairs, 2),
            "runs": {name: [round(ms, 1) for ms in values] for name, values in runs.items()}}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--bare", required=True)
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--inside", action="store_true", help="already under the virtual X server")
    args = parser.parse_args()
    args.game, args.bare = os.path.abspath(args.game), os.path.abspath(args.bare)
    if not args.inside:
        command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", sys.executable, os.path.abspath(__file__),
                   "--inside", "--game", args.game, "--bare", args.bare, "--runs", str(args.runs)]
        sys.exit(subprocess.run(command).returncode)
    work = tempfile.mkdtemp(prefix="bumba-wine-bench-")
    try:
        print(json.dumps(measure(args, work), indent=1))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
