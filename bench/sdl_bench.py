#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Measures the windowed game on this machine, under a virtual X server, and prints a table.

    python3 bench/sdl_bench.py [--game build/release/src/platform/sdl/bumbarabanovka]
                               [--bare build/release/bench/bumba_bare_window] [--runs 15]
                               [--start-sets 3] [--start-runs 10] [--start-only]

Start-up and idle side by side with a bare SDL window (bench/bare_window: the window opened the
way the game opens it, filled once). Start-up is the time from launch to the first frame in the
X server (the game's is its finished main menu), in sets of interleaved launches (a bare window,
the game, again and again): each set's median, and the medians of the sets. Idle comes from
interleaved runs of a bare window, the game with sound and the game with --mute, each figure the
median of the runs. Idle is
measured at the main menu two and a half seconds after two beeps, when the audio device has had
time to close: CPU time and wake-ups (times a thread was put on a core) of every thread, from
/proc/PID/task/*/schedstat in nanoseconds. One more session with sound then times keys, the
aiming loop, a whole flight and memory. The game writes what it does to BUMBA_TRACE_FRAMES (one
line per key received and per frame shown, monotonic nanoseconds). Keys are typed with xdotool,
and once more through XTest while the window's pixels are read back, for the time from the key
sent to the pixels changed. Standard library and tests/support/x_game.py only; needs xvfb-run and
xdotool.
"""

import argparse
import ctypes
import ctypes.util
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from x_game import game_env, load_x11, missing_tools, rerun_under_virtual_x  # noqa: E402


def schedstat(pid):
    """{thread id: (nanoseconds on a core, times put on a core)} for every thread of a process."""
    threads = {}
    task_dir = "/proc/%d/task" % pid
    for tid in os.listdir(task_dir):
        try:
            fields = open("%s/%s/schedstat" % (task_dir, tid)).read().split()
        except OSError:
            continue  # the thread ended
        threads[tid] = (int(fields[0]), int(fields[2]))
    return threads


def usage(pid, seconds):
    """Share of a core, wake-ups per second and the number of threads over `seconds`."""
    before, start = schedstat(pid), time.monotonic()
    time.sleep(seconds)
    after, span = schedstat(pid), time.monotonic() - start
    cpu_ns = sum(ns - before.get(tid, (0, 0))[0] for tid, (ns, _) in after.items())
    wakeups = sum(n - before.get(tid, (0, 0))[1] for tid, (_, n) in after.items())
    return cpu_ns / 1e9 / span, wakeups / span, len(after)


def cpu_seconds(pid):
    return sum(ns for ns, _ in schedstat(pid).values()) / 1e9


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


def trace_lines(path):
    events = []
    try:
        lines = open(path).read().splitlines()
    except OSError:
        return events
    for line in lines:
        parts = line.split()
        if len(parts) == 2 and parts[1].lstrip("-").isdigit():
            events.append((parts[0], int(parts[1])))
    return events


def presents(trace):
    return [t for k, t in trace_lines(trace) if k == "present"]


def press(*keys, delay_ms=40):
    subprocess.run(["xdotool", "key", "--delay", str(delay_ms), *keys], check=True, timeout=30)


class Program:
    """A window program started with a frame trace, the disk audio driver writing to nowhere."""

    def __init__(self, argv, work):
        self.trace = os.path.join(work, "trace-%d.txt" % time.monotonic_ns())
        # Settings and screenshots of its own: a remembered window of the player's (fullscreen, a
        # place) must not change what is measured, nor the runs write to the player's file.
        env = game_env(work, audio="disk", audio_file=os.devnull, trace=self.trace)
        self.launched_ns = time.monotonic_ns()
        self.process = subprocess.Popen(argv, cwd=work, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.pid = self.process.pid

    def first_frame_ms(self):
        """Launch to the first frame in the X server."""
        end = time.monotonic() + 20
        while time.monotonic() < end:
            shown = presents(self.trace)
            if shown:
                return (shown[0] - self.launched_ns) / 1e6
            if self.process.poll() is not None:
                sys.exit("%s ended early" % self.process.args[0])
            time.sleep(0.002)
        sys.exit("no frame from %s" % self.process.args[0])

    def window(self):
        """The program's window, focused."""
        end = time.monotonic() + 20
        while time.monotonic() < end:
            found = subprocess.run(["xdotool", "search", "--pid", str(self.pid)], capture_output=True, text=True)
            if found.stdout.split():
                window = found.stdout.split()[-1]
                subprocess.run(["xdotool", "windowfocus", "--sync", window], timeout=10)
                return window
            time.sleep(0.02)
        sys.exit("no window of %s" % self.process.args[0])

    def stop(self):
        self.process.kill()
        self.process.wait()


class XReader:
    """Types keys through XTest and reads a window's pixels back (libX11 and libXtst by ctypes)."""

    class XImage(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                    ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                    ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                    ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int)]

    def __init__(self):
        self.x11 = load_x11(fallback="libX11.so.6")
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self.x11.XGetImage.restype = ctypes.POINTER(self.XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise OSError("cannot open the X display")

    def pixels(self, window, x, y, width, height):
        image = self.x11.XGetImage(self.display, window, x, y, width, height, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            raise OSError("XGetImage failed")
        data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * height)
        self.x11.XFree(image.contents.data)
        self.x11.XFree(image)
        return data

    def key(self, name, down):
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        self.xtst.XTestFakeKeyEvent(self.display, code, 1 if down else 0, 0)
        self.x11.XFlush(self.display)


def changed_box(before, after, width, height):
    """The rows and columns (of 32-bit pixels) where two whole-window pictures differ."""
    stride = len(before) // height
    rows = [y for y in range(height) if before[y * stride:(y + 1) * stride] != after[y * stride:(y + 1) * stride]]
    if not rows:
        return None
    columns = [x for x in range(width)
               if any(before[y * stride + 4 * x:y * stride + 4 * x + 4] != after[y * stride + 4 * x:y * stride + 4 * x + 4]
                      for y in rows)]
    return columns[0], rows[0], columns[-1] - columns[0] + 1, rows[-1] - rows[0] + 1


def sent_to_pixels(window_id, width, height, presses=20):
    """Key sent through XTest to the window's pixels changed, in ms, for Down and Up in turn."""
    reader = XReader()
    window = int(window_id)
    # Where a cursor move changes the picture: the union of what Down and then Up change.
    boxes = []
    for name in ("Down", "Up"):
        before = reader.pixels(window, 0, 0, width, height)
        reader.key(name, True)
        reader.key(name, False)
        time.sleep(0.3)
        box = changed_box(before, reader.pixels(window, 0, 0, width, height), width, height)
        if box is None:
            return []
        boxes.append(box)
    x = min(b[0] for b in boxes)
    y = min(b[1] for b in boxes)
    box = (x, y, max(b[0] + b[2] for b in boxes) - x, max(b[1] + b[3] for b in boxes) - y)
    latencies = []
    for i in range(presses):
        name = "Down" if i % 2 == 0 else "Up"
        before = reader.pixels(window, *box)
        sent = time.monotonic_ns()
        reader.key(name, True)
        while reader.pixels(window, *box) == before and time.monotonic_ns() - sent < 1e9:
            pass
        latencies.append((time.monotonic_ns() - sent) / 1e6)
        reader.key(name, False)
        time.sleep(0.25)
    return latencies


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


def side_by_side(game_path, bare_path, scale, runs, idle_seconds, work):
    """Interleaved runs of the bare window, the game with sound and the game muted."""
    figures = {key: [] for key in ("bare start", "game start", "mute start", "bare cpu", "bare wakeups",
                                   "game cpu", "game wakeups", "mute cpu", "mute wakeups", "game threads",
                                   "frames at start")}
    for _ in range(runs):
        bare = Program([bare_path, "--scale", str(scale)], work)
        try:
            figures["bare start"].append(bare.first_frame_ms())
            time.sleep(0.5)
            cpu, wakeups, _ = usage(bare.pid, idle_seconds)
            figures["bare cpu"].append(cpu)
            figures["bare wakeups"].append(wakeups)
        finally:
            bare.stop()
        for variant, options in (("game", []), ("mute", ["--mute"])):
            game = Program([game_path, "--scale", str(scale)] + options, work)
            try:
                figures[variant + " start"].append(game.first_frame_ms())
                game.window()
                time.sleep(0.3)
                if variant == "game":
                    figures["frames at start"].append(len(presents(game.trace)))
                press("Down", "Up", delay_ms=150)  # two beeps: the audio device opens
                time.sleep(2.5)  # a second of silence closes it again
                cpu, wakeups, threads = usage(game.pid, idle_seconds)
                figures[variant + " cpu"].append(cpu)
                figures[variant + " wakeups"].append(wakeups)
                if variant == "game":
                    figures["game threads"].append(threads)
            finally:
                game.stop()
    return {key: statistics.median(values) for key, values in figures.items()}


def start_sets(game_path, bare_path, scale, sets, runs, work):
    """Start-up alone: `sets` sets of `runs` interleaved launches of the bare window and the game,
    each to its first frame; the medians of each set, bare and game."""
    medians = []
    for _ in range(sets):
        bare_ms, game_ms = [], []
        for _ in range(runs):
            for path, times in ((bare_path, bare_ms), (game_path, game_ms)):
                program = Program([path, "--scale", str(scale)], work)
                try:
                    times.append(program.first_frame_ms())
                finally:
                    program.stop()
        medians.append((statistics.median(bare_ms), statistics.median(game_ms)))
    return medians


def session(game_path, scale, idle_seconds, work):
    """One session with sound: keys, the aiming loop, a flight, memory."""
    rows = []
    game = Program([game_path, "--scale", str(scale)], work)
    try:
        window = game.window()
        time.sleep(1.0)
        keys_from = time.monotonic_ns()
        for _ in range(10):
            press("Down")
            time.sleep(0.25)
            press("Up")
            time.sleep(0.25)
        latencies = key_latencies(game.trace, keys_from)
        rows.append(("key as SDL hands it over to its frame in the X server, median (20 keys)",
                     "%.2f ms" % statistics.median(latencies)))
        rows.append(("key as SDL hands it over to its frame in the X server, worst", "%.2f ms" % max(latencies)))
        try:
            sent = sent_to_pixels(window, 320 * scale, 240 * scale)
        except OSError as error:
            print("no XTest measurement: %s" % error, file=sys.stderr)
            sent = []
        if sent:
            rows.append(("key sent (XTest) to the window's pixels changed, median (20 keys)",
                         "%.2f ms" % statistics.median(sent)))
            rows.append(("key sent (XTest) to the window's pixels changed, worst", "%.2f ms" % max(sent)))

        press("Up", "Return")  # "Начать": a battle
        time.sleep(1.0)
        cpu, wakeups, _ = usage(game.pid, idle_seconds)
        rows.append(("CPU, aiming loop waiting for a key", "%.3f %% of a core, %.1f wake-ups/s" % (100 * cpu, wakeups)))

        press(*(["Up"] * 45 + ["Right"] * 60), delay_ms=15)  # 45 degrees, speed 600: to the far fence
        time.sleep(1.0)
        server = x_server_pid()
        server_before = cpu_seconds(server) if server else 0.0
        cpu_before, fire_ns = cpu_seconds(game.pid), time.monotonic_ns()
        press("Return")
        # The flight and the explosion are over when no frame has been shown for half a second.
        while True:
            time.sleep(0.5)
            last = max(presents(game.trace))
            if time.monotonic_ns() - last > 500_000_000 and last > fire_ns:
                break
        flight_cpu = cpu_seconds(game.pid) - cpu_before
        server_cpu = cpu_seconds(server) - server_before if server else None
        frames = [t for t in presents(game.trace) if fire_ns <= t <= last]
        span_s = (last - fire_ns) / 1e9
        rows.append(("flight and explosion: length on screen", "%.2f s" % span_s))
        rows.append(("flight and explosion: frames shown", "%d (%.0f per second)" % (len(frames), len(frames) / span_s)))
        rows.append(("CPU, during the flight", "%.1f %% of a core" % (100 * flight_cpu / span_s)))
        if server_cpu is not None:
            rows.append(("CPU of the X server, during the flight", "%.1f %% of a core" % (100 * server_cpu / span_s)))
        rows.append(("resident memory now / peak", "%.1f / %.1f MiB" % (memory_kib(game.pid, "VmRSS") / 1024,
                                                                   memory_kib(game.pid, "VmHWM") / 1024)))
    finally:
        game.stop()
    return rows


def measure(args):
    work = tempfile.mkdtemp(prefix="bumba-bench-")
    try:
        rows = start_rows(args, work)
        if args.start_only:
            return rows
        m = side_by_side(args.game, args.bare, args.scale, args.runs, args.idle_seconds, work)
        rows += [
            ("start-up to the main menu on screen, --mute", "%.1f ms" % m["mute start"]),
            ("frames shown before the first key", "%d" % m["frames at start"]),
            ("CPU, bare SDL window waiting for events", "%.3f %% of a core, %.1f wake-ups/s"
             % (100 * m["bare cpu"], m["bare wakeups"])),
            ("CPU, main menu waiting for a key", "%.3f %% of a core, %.1f wake-ups/s"
             % (100 * m["game cpu"], m["game wakeups"])),
            ("threads of the game at the main menu, two seconds after a beep", "%d" % m["game threads"]),
            ("CPU, main menu waiting for a key, --mute", "%.3f %% of a core, %.1f wake-ups/s"
             % (100 * m["mute cpu"], m["mute wakeups"])),
        ]
        rows += session(args.game, args.scale, args.idle_seconds, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return rows


def start_rows(args, work):
    """Start-up: the medians of each set of interleaved launches, and of the sets."""
    medians = start_sets(args.game, args.bare, args.scale, args.start_sets, args.start_runs, work)
    rows = [("start-up to the first frame, bare SDL window", "%.1f ms" % statistics.median(b for b, _ in medians)),
            ("start-up to the main menu on screen", "%.1f ms" % statistics.median(g for _, g in medians)),
            ("start-up, game / bare window", "%.3f" % statistics.median(g / b for b, g in medians))]
    for n, (bare, game) in enumerate(medians, 1):
        rows.append(("start-up, set %d of %d launches each: bare / game / game over bare" % (n, args.start_runs),
                     "%.2f ms / %.2f ms / %.3f" % (bare, game, game / bare)))
    return rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", default="build/release/src/platform/sdl/bumbarabanovka")
    parser.add_argument("--bare", default="build/release/bench/bumba_bare_window")
    parser.add_argument("--runs", type=int, default=15, help="interleaved runs of each program")
    parser.add_argument("--idle-seconds", type=float, default=2.0)
    parser.add_argument("--scale", type=int, default=2, help="window of 320 x 240 times this")
    parser.add_argument("--inside", action="store_true", help="already under the virtual X server")
    parser.add_argument("--start-sets", type=int, default=3, help="sets of interleaved launches for start-up")
    parser.add_argument("--start-runs", type=int, default=10, help="launches of each program in a set")
    parser.add_argument("--start-only", action="store_true", help="measure start-up alone")
    args = parser.parse_args()
    if not args.inside:
        for tool in missing_tools(("xvfb-run", "xdotool")):
            sys.exit("needs %s (bash scripts/install-deps.sh --test)" % tool)
        screen = "%dx%d" % (max(1024, 320 * args.scale), max(768, 240 * args.scale))
        rerun_under_virtual_x(__file__, ["--game", os.path.abspath(args.game), "--bare", os.path.abspath(args.bare),
                                         "--runs", str(args.runs), "--idle-seconds", str(args.idle_seconds),
                                         "--scale", str(args.scale), "--start-sets", str(args.start_sets),
                                         "--start-runs", str(args.start_runs)]
                              + (["--start-only"] if args.start_only else []), screen)
    rows = measure(args)
    width = max(len(name) for name, _ in rows)
    title = "measure (Xvfb, %d cores, %d x %d window, start-up in %d sets of %d, the rest medians of %d runs)" % (
        os.cpu_count(), 320 * args.scale, 240 * args.scale, args.start_sets, args.start_runs, args.runs)
    print("| %-*s | %s |" % (width, title, "value"))
    print("|-%s-|-------|" % ("-" * width))
    for name, value in rows:
        print("| %-*s | %s |" % (width, name, value))


if __name__ == "__main__":
    main()
