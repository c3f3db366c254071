#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Faults of the machine under the windowed game, as a player meets them.

- No display at all, or a video driver that is not there: one clear line on stderr, exit status 1.
- No audio device: the game says so once and plays on without freezing, even with more beeps
  waiting than the tone queue holds; Esc and a key still end it with status 0.
- The window closed in the middle of a shell's flight: the game ends at once with status 0.
- A settings file, replay or recording that is a folder, a FIFO or a device: one clear line at
  once, nothing waited on or written over; a recording onto a full disk: told while the game goes
  on, the file at its last whole line, status 1 (as root, on a small tmpfs).

Runs the real executable; the last two under a virtual X server (xvfb-run, xdotool), and the window
is closed the way a window manager's close button does it (WM_DELETE_WINDOW, sent through Xlib).
Standard library only. Exit 77 (skipped) when a tool is missing.
"""

import argparse
import atexit
import ctypes
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from x_game import SKIP, fail, find_window, game_env, load_x11, log, missing_tools, press, rerun_under_virtual_x  # noqa: E402

TOOLS = ["xvfb-run", "xauth", "xdotool"]
WORK = tempfile.mkdtemp(prefix="bumba-faults-")  # the game's settings and pictures, not the user's
atexit.register(shutil.rmtree, WORK, True)


def environment(**changes):
    """The caller's environment without a display or drivers, then with `changes`."""
    base = {name: value for name, value in os.environ.items()
            if name not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER")}
    return game_env(WORK, base=base, **changes)


def run_to_end(game, env, timeout_s=20, args=()):
    try:
        done = subprocess.run([game, *args], env=env, capture_output=True, text=True, timeout=timeout_s)
    except subprocess.TimeoutExpired:
        fail("the game did not end within %d s" % timeout_s)
    return done.returncode, done.stderr


def expect_refusal(game, env, what):
    status, err = run_to_end(game, env)
    lines = [line for line in err.splitlines() if line.strip()]
    if status != 1:
        fail("%s: exit status %d, not 1 (stderr: %r)" % (what, status, err))
    if len(lines) != 1 or "display" not in lines[0]:
        fail("%s: expected one line about the display on stderr, got %r" % (what, err))
    log("ok: %s -> status 1, %r" % (what, lines[0]))


def session_files_refused(game):
    """Recording onto a file that is there, and replaying a script that cannot be played, are
    refused with status 2 before any window: here there is no display, which would be status 1."""
    work = tempfile.mkdtemp(prefix="bumba-faults-")
    try:
        kept = os.path.join(work, "kept.script")
        with open(kept, "wb") as out:
            out.write(b"enter # a recording worth keeping\n")
        status, err = run_to_end(game, environment(), args=["--record", kept])
        if status != 2 or "already exists" not in err or open(kept, "rb").read() != b"enter # a recording worth keeping\n":
            fail("--record onto an existing file: status %d, stderr %r, file now %r" % (status, err, open(kept, "rb").read()))
        log("ok: --record onto an existing file -> status 2, the file unchanged")
        status, err = run_to_end(game, environment(), args=["--record", os.path.join(work, "no-folder", "a.script")])
        if status != 2 or "no such folder" not in err:
            fail("--record into a missing folder: status %d, stderr %r" % (status, err))
        huge = os.path.join(work, "huge.script")
        with open(huge, "wb") as out:
            out.truncate(17 << 20)  # 17 MiB of nothing
        cases = [("malformed", "enter\npolls:3 jump\n", "line 2: unknown script token 'jump'"),
                 ("truncated", "polls:3 +up\nclock:12:3", "line 2: bad time of day"),
                 ("huge", None, "more than 16 MiB"),
                 ("missing", None, "cannot read")]
        for name, text, expected in cases:
            path = huge if name == "huge" else os.path.join(work, name + ".script")
            if text is not None:
                with open(path, "w") as out:
                    out.write(text)
            status, err = run_to_end(game, environment(), args=["--replay", path])
            if status != 2 or expected not in err:
                fail("--replay of a %s script: status %d, stderr %r" % (name, status, err))
            log("ok: --replay of a %s script -> status 2, %r" % (name, err.strip()))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def special_places_refused(game):
    """A settings file, a replay or a recording that is a folder, a FIFO or a device is refused at
    once with one clear line, before any window: nothing waits on a FIFO, nothing reads /dev/zero
    to its end, nothing is written over a device. Status 2 for the session's files; for the
    settings file one warning and then the missing display (status 1)."""
    work = tempfile.mkdtemp(prefix="bumba-faults-")
    try:
        fifo = os.path.join(work, "fifo")
        os.mkfifo(fifo)
        folder = os.path.join(work, "folder")
        os.mkdir(folder)
        for path, kind in ((folder, "is a folder"), (fifo, "is a FIFO"), ("/dev/zero", "is a device")):
            status, err = run_to_end(game, environment(), timeout_s=5, args=["--replay", path])
            if status != 2 or "cannot read" not in err or kind not in err:
                fail("--replay %s: status %d, stderr %r" % (path, status, err))
            log("ok: --replay %s -> status 2, %r" % (path, err.strip()))
        import stat
        devices = ["/dev/null"] if stat.S_ISCHR(os.stat("/dev/null").st_mode) else []  # else something replaced it
        for path in [fifo] + devices:
            status, err = run_to_end(game, environment(), timeout_s=5, args=["--record", path, "--record-overwrite"])
            if status != 2 or "cannot record into" not in err:
                fail("--record %s: status %d, stderr %r" % (path, status, err))
            log("ok: --record %s --record-overwrite -> status 2, %r" % (path, err.strip()))
        status, err = run_to_end(game, environment(), timeout_s=5, args=["--record", "--mute"])
        if status != 2 or "--record needs a file name" not in err or os.path.exists("--mute"):
            fail("--record --mute: status %d, stderr %r" % (status, err))
        log("ok: --record --mute -> status 2, %r" % err.splitlines()[0])
        for name, make in (("fifo", lambda path: os.mkfifo(path)),
                           ("zero", lambda path: os.symlink("/dev/zero", path))):
            config = os.path.join(work, name + "-config")
            os.makedirs(os.path.join(config, "bumbarabanovka"))
            make(os.path.join(config, "bumbarabanovka", "bumbarabanovka.ini"))
            env = environment()
            env["XDG_CONFIG_HOME"] = config
            status, err = run_to_end(game, env, timeout_s=5)
            warnings = [line for line in err.splitlines() if "will not be saved" in line]
            if status != 1 or len(warnings) != 1:
                fail("a settings file that is a %s: status %d, stderr %r" % (name, status, err))
            log("ok: a settings file that is a %s -> %r, then status 1" % (name, warnings[0]))
    finally:
        shutil.rmtree(work, ignore_errors=True)


# --- under the virtual X server ---------------------------------------------------------------

def wait_for_end(game, timeout_s, nudge=None):
    """Waits for the game to end; `nudge` is called every half second meanwhile."""
    end = time.monotonic() + timeout_s
    next_nudge = time.monotonic()
    while time.monotonic() < end:
        if game.poll() is not None:
            return game.returncode
        if nudge and time.monotonic() >= next_nudge:
            nudge()
            next_nudge = time.monotonic() + 0.5
        time.sleep(0.02)
    game.kill()
    fail("the game kept running for %d s" % timeout_s)


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def close_window(window):
    """What a close button does: a WM_DELETE_WINDOW message from the window manager."""
    x11 = load_x11()
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(XEvent)]
    display = x11.XOpenDisplay(None)
    if not display:
        fail("cannot open the X display to close the window")
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.send_event = 1
    event.xclient.display = display
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.xclient.data[1] = 0  # CurrentTime
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def start(game, audio_driver, args=()):
    env = environment(DISPLAY=os.environ["DISPLAY"], SDL_AUDIODRIVER=audio_driver)
    process = subprocess.Popen([game, *args], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    return process, int(find_window(process))


def recording_on_a_full_disk(game):
    """A recording onto a disk that is full: the game says so at once and goes on, the file ends
    at its last whole line, and the exit status (1) says the recording is incomplete. Needs root
    for a small file system of its own (tmpfs), else skipped with a message."""
    full = tempfile.mkdtemp(prefix="bumba-full-")
    if os.geteuid() != 0 or subprocess.run(["mount", "-t", "tmpfs", "-o", "size=16k", "bumba-full", full],
                                           stderr=subprocess.DEVNULL).returncode != 0:
        log("skipped: the recording on a full disk needs root and a tmpfs of its own")
        os.rmdir(full)
        return
    try:
        try:
            with open(os.path.join(full, "filler"), "wb") as out:
                out.write(b"x" * (1 << 20))
        except OSError:
            pass  # the disk is full now
        recording = os.path.join(full, "game.script")
        process, _ = start(game, "dummy", args=["--record", recording])
        press(["Down", "Up"] * 5, delay_ms=20)
        deadline = time.monotonic() + 5
        told = ""
        while time.monotonic() < deadline and "stopped" not in told:
            told += process.stderr.readline()  # said while the game still plays
        if "stopped (No space left on device)" not in told or process.poll() is not None:
            fail("recording on a full disk: not told at once while playing (%r)" % told)
        press(["Escape"], delay_ms=20)  # to the credits
        status = wait_for_end(process, 30, nudge=lambda: press(["space"], delay_ms=20))
        err = told + process.stderr.read()
        text = open(recording, "rb").read()
        if status != 1 or "is incomplete" not in err or (text and not text.endswith(b"\n")):
            fail("recording on a full disk: status %d, stderr %r, file ends %r" % (status, err, text[-40:]))
        log("ok: recording on a full disk -> told at once, %d whole bytes kept, status 1" % len(text))
    finally:
        subprocess.run(["umount", full])
        os.rmdir(full)


def without_audio_device(game):
    process, _ = start(game, "no-such-audio-driver")
    # Forty MoveBeeps: more than the tone queue holds, so the game must wait for room, and the
    # room must come although no device plays anything.
    press(["Down", "Up"] * 20, delay_ms=20)
    press(["Escape"], delay_ms=20)  # to the credits
    status = wait_for_end(process, 30, nudge=lambda: press(["space"], delay_ms=20))
    err = process.stderr.read()
    if status != 0:
        fail("without an audio device: exit status %d (stderr: %r)" % (status, err))
    notices = [line for line in err.splitlines() if "audio" in line]
    if len(notices) != 1:
        fail("without an audio device: expected one notice on stderr, got %r" % err)
    log("ok: no audio device -> %r, the game played on and ended with status 0" % notices[0])


def window_closed_in_flight(game):
    process, window = start(game, "dummy")
    press(["Return"], delay_ms=20)  # "Начать"
    press(["Up"] * 45 + ["Right"] * 30, delay_ms=20)
    press(["Return"], delay_ms=20)  # fire: 45 degrees at 300, a flight of a few seconds
    time.sleep(0.4)
    if process.poll() is not None:
        fail("the game ended before the window was closed (status %d)" % process.returncode)
    closed_at = time.monotonic()
    close_window(window)
    status = wait_for_end(process, 10)
    took_s = time.monotonic() - closed_at
    err = process.stderr.read()
    if status != 0:
        fail("window closed in flight: exit status %d (stderr: %r)" % (status, err))
    log("ok: window closed in flight -> status 0 after %.2f s" % took_s)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--inside", action="store_true", help="already under the virtual X server")
    args = parser.parse_args()
    if args.inside:
        without_audio_device(args.game)
        recording_on_a_full_disk(args.game)
        window_closed_in_flight(args.game)
        return
    expect_refusal(args.game, environment(), "no display")
    session_files_refused(args.game)
    special_places_refused(args.game)
    expect_refusal(args.game, environment(SDL_VIDEODRIVER="no-such-video-driver"), "an unknown video driver")
    missing = missing_tools(TOOLS)
    if missing or load_x11() is None:
        log("SKIP: the X checks need " + " ".join(missing or ["libX11"]))
        sys.exit(SKIP)
    rerun_under_virtual_x(__file__, ["--game", args.game], timeout_s=170)


if __name__ == "__main__":
    main()
