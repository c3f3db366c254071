#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Measures the windowed game on this machine, under a virtual X server, and prints a table.

    python3 bench/sdl_bench.py [--game build/release/src/platform/sdl/bumbarabanovka]

Idle CPU share while the main menu and the aiming loop wait for a key, the share during a whole
flight across the field (and the X server's, which takes every picture put to the window), the
time from a key event to the frame that shows it, start-up to the first frame, and resident
memory. The game writes what it does to BUMBA_TRACE_FRAMES (one line per key received and per
frame shown, monotonic nanoseconds); CPU time comes from /proc. Standard
library only; needs xvfb-run and xdotool.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS_PER_SECOND  # utime + stime


def memory_kib(pid, key):
    for line in open("/proc/%d/status" % pid):
        if line.startswith(key + ":"):
            return int(line.split()[1])
    return 0


def x_server_pid():
    """The virtual X server the game draws on (its CPU is where a picture put to the window goes)."""
    display = os.environ.get("DISPLAY", "")
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            argv = open("/proc/%s/cmdline" % entry, "rb").read().split(b"\0")
        except OSError:
            continue
        if argv and os.path.basename(argv[0]) == b"Xvfb" and display.encode() in argv:
            return int(entry)
    return None


def cpu_share(pid, seconds):
    start_cpu, start = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return (cpu_seconds(pid) - start_cpu) / (time.monotonic() - start)


def trace_lines(path):
    events = []
    for line in open(path):
        parts = line.split()
        if len(parts) == 2 and parts[1].lstrip("-").isdigit():
            events.append((parts[0], int(parts[1])))
    return events


def press(*keys, delay_ms=40):
    subprocess.run(["xdotool", "key", "--delay", str(delay_ms), *keys], check=True, timeout=30)


def wait_for_window(game):
    end = time.monotonic() + 20
    while time.monotonic() < end:
        if game.poll() is not None:
            sys.exit("the game ended early")
        found = subprocess.run(["xdotool", "search", "--name", "[|][|]$"], capture_output=True, text=True)
        if found.stdout.split():
            return found.stdout.split()[-1]
        time.sleep(0.05)
    sys.exit("no game window")


def key_latencies(trace, since_ns):
    """For every key received after since_ns: the time until the next frame was on the screen."""
    events = [e for e in trace_lines(trace) if e[1] >= since_ns]
    latencies = []
    for i, (kind, at) in enumerate(events):
        if kind != "key":
            continue
        shown = next((t for k, t in events[i + 1:] if k == "present"), None)
        if shown is not None:
            latencies.append((shown - at) / 1e6)
    return latencies


def frames_between(trace, start_ns, end_ns):
    return [t for k, t in trace_lines(trace) if k == "present" and start_ns <= t <= end_ns]


def measure(game_path, idle_seconds, scale):
    work = tempfile.mkdtemp(prefix="bumba-bench-")
    trace = os.path.join(work, "trace.txt")
    env = dict(os.environ, BUMBA_TRACE_FRAMES=trace, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=os.devnull)
    launched_ns = time.monotonic_ns()
    game = subprocess.Popen([game_path, "--scale", str(scale)], cwd=work, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    rows = []
    try:
        window = wait_for_window(game)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], timeout=10)
        time.sleep(1.0)
        presents = [t for k, t in trace_lines(trace) if k == "present"]
        # The first frame is the black window; the second is the main menu drawn by the game.
        rows.append(("start-up to the first frame (window up)", "%.0f ms" % ((presents[0] - launched_ns) / 1e6)))
        rows.append(("start-up to the main menu on screen", "%.0f ms" % ((presents[1] - launched_ns) / 1e6)))
        rows.append(("CPU, main menu waiting for a key", "%.2f %% of a core" % (100 * cpu_share(game.pid, idle_seconds))))

        keys_from = time.monotonic_ns()
        for _ in range(10):
            press("Down")
            time.sleep(0.25)
            press("Up")
            time.sleep(0.25)
        latencies = key_latencies(trace, keys_from)
        rows.append(("key event to its frame on screen, median (20 keys)", "%.2f ms" % statistics.median(latencies)))
        rows.append(("key event to its frame on screen, worst", "%.2f ms" % max(latencies)))

        press("Up", "Return")  # "Начать": a battle
        time.sleep(1.0)
        rows.append(("CPU, aiming loop waiting for a key", "%.2f %% of a core" % (100 * cpu_share(game.pid, idle_seconds))))

        press(*(["Up"] * 45 + ["Right"] * 60), delay_ms=15)  # 45 degrees, speed 600: to the far fence
        time.sleep(1.0)
        server = x_server_pid()
        server_before = cpu_seconds(server) if server else 0.0
        cpu_before, fire_ns = cpu_seconds(game.pid), time.monotonic_ns()
        press("Return")
        # The flight and the explosion are over when no frame has been shown for half a second.
        while True:
            time.sleep(0.5)
            last = max(t for k, t in trace_lines(trace) if k == "present")
            if time.monotonic_ns() - last > 500_000_000 and last > fire_ns:
                break
        flight_cpu = cpu_seconds(game.pid) - cpu_before
        server_cpu = cpu_seconds(server) - server_before if server else None
        frames = frames_between(trace, fire_ns, last)
        span_s = (last - fire_ns) / 1e9
        rows.append(("flight and explosion: length on screen", "%.2f s" % span_s))
        rows.append(("flight and explosion: frames shown", "%d (%.0f per second)" % (len(frames), len(frames) / span_s)))
        rows.append(("CPU, during the flight", "%.1f %% of a core" % (100 * flight_cpu / span_s)))
        if server_cpu is not None:
            rows.append(("CPU of the X server, during the flight", "%.1f %% of a core" % (100 * server_cpu / span_s)))
        rows.append(("resident memory now / peak", "%.1f / %.1f MiB" % (memory_kib(game.pid, "VmRSS") / 1024,
                                                                   memory_kib(game.pid, "VmHWM") / 1024)))
    finally:
        game.kill()
        game.wait()
        shutil.rmtree(work, ignore_errors=True)
    return rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", default="build/release/src/platform/sdl/bumbarabanovka")
    parser.add_argument("--idle-seconds", type=float, default=5.0)
    parser.add_argument("--scale", type=int, default=2, help="window of 320 x 240 times this")
    parser.add_argument("--inside", action="store_true", help="already under the virtual X server")
    args = parser.parse_args()
    if not args.inside:
        for tool in ("xvfb-run", "xdotool"):
            if shutil.which(tool) is None:
                sys.exit("needs %s (bash scripts/install-deps.sh --test)" % tool)
        screen = "-screen 0 %dx%dx24" % (max(1024, 320 * args.scale), max(768, 240 * args.scale))
        command = ["xvfb-run", "-a", "-s", screen, sys.executable, os.path.abspath(__file__), "--inside",
                   "--game", os.path.abspath(args.game), "--idle-seconds", str(args.idle_seconds),
                   "--scale", str(args.scale)]
        sys.exit(subprocess.run(command).returncode)
    rows = measure(args.game, args.idle_seconds, args.scale)
    width = max(len(name) for name, _ in rows)
    title = "measure (Xvfb, %d cores, %d x %d window)" % (os.cpu_count(), 320 * args.scale, 240 * args.scale)
    print("| %-*s | %s |" % (width, title, "value"))
    print("|-%s-|-------|" % ("-" * width))
    for name, value in rows:
        print("| %-*s | %s |" % (width, name, value))


if __name__ == "__main__":
    main()
