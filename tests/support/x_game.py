# SPDX-License-Identifier: MIT
"""What the scripts that drive the windowed game under a virtual X server share (the end-to-end
tests, the fault tests, the benchmark): reporting, the virtual X server itself, the game's
environment and private folders, libX11, xdotool, finding and focusing the game's window, typing
keys, reading its picture (xwd) and the headless tool's PNG files, comparing the two."""

import argparse
import ctypes
import ctypes.util
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SKIP = 77  # the exit status CTest counts as skipped

# The game's tones as the window plays them: frequency in Hz and length in ToneTicks.
TONE_TICK_S = 2048 / 1193182  # one ToneTick: 2048 periods of the timer's 1193182 Hz clock
SELECT_BEEP = (196, 52)
MOVE_BEEP = (349, 52)
BEEP_GAP_TICKS = 7  # the silence after each beep
FIRING = (699, 21)
EXPLOSION = (220, 52)


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def log(message):
    print(message, flush=True)


def private_dirs(env, work):
    """`env` with the game's settings file and screenshots in folders of their own under `work`:
    a test never reads or writes the player's."""
    env = dict(env)
    env["XDG_CONFIG_HOME"] = os.path.join(work, "config")
    env["XDG_PICTURES_DIR"] = os.path.join(work, "pictures")
    return env


def game_env(work, audio=None, audio_file=None, trace=None, base=None, **more):
    """The environment of the game under test: `base` (else the caller's environment) with `more`,
    the SDL audio driver `audio` (the disk driver writing to `audio_file`), a frame trace written to
    `trace`, the settings file and screenshots in private folders under `work`, and no leak check
    of a sanitized build (the host's X, GL and audio libraries keep memory to the end, which is
    not the game's leak)."""
    env = dict(os.environ if base is None else base)
    if audio is not None:
        env["SDL_AUDIODRIVER"] = audio
    if audio_file is not None:
        env["SDL_DISKAUDIOFILE"] = audio_file
    if trace is not None:
        env["BUMBA_TRACE_FRAMES"] = trace
    env.update(more)
    env = private_dirs(env, work)
    env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
    return env


def fresh_work(work):
    """Empties the test's folder `work` and makes in it the folder of the headless tool's
    pictures, which it returns."""
    shutil.rmtree(work, ignore_errors=True)
    shots = os.path.join(work, "headless")
    os.makedirs(shots)
    return shots


def missing_tools(tools):
    """The programs of `tools` that are not on the PATH."""
    return [tool for tool in tools if shutil.which(tool) is None]


def rerun_under_virtual_x(script, args, screen="1024x768", timeout_s=None):
    """Runs `script` again with --inside and `args` under a virtual X server with one screen of
    `screen` pixels (xvfb-run takes a free display) and exits with its status."""
    command = ["xvfb-run", "-a", "-s", "-screen 0 %sx24" % screen, sys.executable, os.path.abspath(script),
               "--inside", *args]
    sys.exit(subprocess.run(command, timeout=timeout_s).returncode)


def load_x11(fallback=None):
    """libX11 through ctypes, its display, atom and event calls typed; None when it is missing."""
    path = ctypes.util.find_library("X11") or fallback
    if not path:
        return None
    x11 = ctypes.CDLL(path)
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    return x11


class _CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


def pointer_visible():
    """Whether the mouse pointer shows where it is (some pixel of its image is not transparent),
    read through XFixes; None when that cannot be told."""
    xlib, xfixes_path = load_x11(), ctypes.util.find_library("Xfixes")
    if not xlib or not xfixes_path:
        return None
    xfixes = ctypes.CDLL(xfixes_path)
    xfixes.XFixesQueryVersion.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_CursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(None)
    if not display:
        return None
    try:
        major, minor = ctypes.c_int(6), ctypes.c_int(0)
        if not xfixes.XFixesQueryVersion(display, ctypes.byref(major), ctypes.byref(minor)):
            return None
        image = xfixes.XFixesGetCursorImage(display)
        if not image:
            return None
        cursor = image.contents
        visible = any(cursor.pixels[i] >> 24 for i in range(cursor.width * cursor.height))
        xlib.XFree(image)
        return visible
    finally:
        xlib.XCloseDisplay(display)


def xdotool(*args, timeout=20):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=timeout)


def find_window(game, deadline_s=20):
    """The id of the game's window once it shows, focused; fails if the game ends first."""
    end = time.monotonic() + deadline_s
    while time.monotonic() < end:
        if game.poll() is not None:
            fail("the game ended before its window appeared (status %d)" % game.returncode)
        try:
            # The title ends in "||"; its Cyrillic part is not plain ASCII in WM_NAME.
            ids = xdotool("search", "--sync", "--onlyvisible", "--name", "[|][|]$", timeout=5).stdout.split()
            if ids:
                xdotool("windowfocus", "--sync", ids[-1], timeout=10)
                return ids[-1]
        except subprocess.TimeoutExpired:
            pass
        time.sleep(0.2)
    fail("no game window within %d s" % deadline_s)


def press(keys, delay_ms=60):
    """Types xdotool key names one after another."""
    result = xdotool("key", "--delay", str(delay_ms), *keys)
    if result.returncode != 0:
        fail("xdotool key failed: " + result.stderr.strip())


# --- pictures --------------------------------------------------------------------------------

def png_chunks(path):
    """The chunks of a PNG file as (type, body) pairs, in order."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(path + " is not a PNG")
    at, chunks = 8, []
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunks.append((kind, data[at + 8:at + 8 + length]))
        at += 12 + length
    return chunks


def read_png_rgb(path):
    """An 8-bit indexed PNG as (width, height, rows of (r, g, b))."""
    width, height, palette, idat = 0, 0, [], b""
    for kind, body in png_chunks(path):
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour != 3:
                fail(path + ": not 8-bit indexed")
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    rows, stride = [], width + 1
    for y in range(height):
        line = raw[y * stride:(y + 1) * stride]
        if line[0] != 0:
            fail(path + ": unexpected PNG filter")
        rows.append([palette[i] for i in line[1:]])
    return width, height, rows


def read_xwd(data):
    """A TrueColor window dump of xwd as (width, height, bytes of r, g, b), read by its masks."""
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks, ncolors = fields[14:17], fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError("unsupported xwd picture")
    image = data[header_size + 12 * ncolors:]
    step = bits_per_pixel // 8
    shifts = [(mask & -mask).bit_length() - 1 for mask in masks]
    order = "little" if byte_order == 0 else "big"
    out = bytearray()
    for y in range(height):
        line = image[y * bytes_per_line:(y + 1) * bytes_per_line]
        for x in range(width):
            value = int.from_bytes(line[x * step:(x + 1) * step], order)
            out.extend((value & mask) >> shift for mask, shift in zip(masks, shifts))
    return width, height, bytes(out)


def letterbox(width, height):
    """The 4:3 rectangle the game draws into, as the game computes it."""
    w, h = width, width * 3 // 4
    if h > height:
        h, w = height, height * 4 // 3
    return (width - w) // 2, (height - h) // 2, w, h


def capture(window):
    """The window's picture, scaled down to 320 x 200: each pixel sampled at its centre."""
    xwd = subprocess.run(["xwd", "-silent", "-id", window], capture_output=True, timeout=10)
    if xwd.returncode != 0:
        return None
    width, height, pixels = read_xwd(xwd.stdout)
    bx, by, bw, bh = letterbox(width, height)
    rows = []
    for y in range(200):
        wy = by + int((y + 0.5) * bh / 200)
        row = []
        for x in range(320):
            wx = bx + int((x + 0.5) * bw / 320)
            at = (wy * width + wx) * 3
            row.append(tuple(pixels[at:at + 3]))
        rows.append(row)
    return rows


def mismatches(actual, expected, tolerance=3):
    return sum(1 for ra, re_ in zip(actual, expected) for a, e in zip(ra, re_)
               if max(abs(a[i] - e[i]) for i in range(3)) > tolerance)


def write_ppm(path, rows):
    with open(path, "wb") as out:
        out.write(b"P6 320 200 255\n")
        for row in rows:
            for pixel in row:
                out.write(bytes(pixel))


# --- the game under X ------------------------------------------------------------------------

def expect_picture(window, name, shots, work, timeout_s=15):
    _, _, expected = read_png_rgb(os.path.join(shots, name + ".png"))
    end = time.monotonic() + timeout_s
    best, actual = None, None
    while time.monotonic() < end:
        actual = capture(window)
        if actual is not None:
            wrong = mismatches(actual, expected)
            best = wrong if best is None else min(best, wrong)
            if wrong == 0:
                log("ok: the window shows the headless %s picture" % name)
                return
        time.sleep(0.15)
    if actual is not None:
        write_ppm(os.path.join(work, name + "-window.ppm"), actual)
        write_ppm(os.path.join(work, name + "-expected.ppm"), expected)
    fail("%s: the window never matched the headless picture (best: %s pixels differ)" % (name, best))


def headless_run(tool, shots, script):
    result = subprocess.run([tool, "run", "--shots", shots, "--state", os.devnull, script],
                            capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        fail("headless run failed (%d): %s" % (result.returncode, result.stderr.strip()))


def described_lines(tool, script):
    """The lines `bumbarabanovka-headless run --describe` prints for `script` (its shots, if it
    has any, into a folder that goes with the run, never the caller's)."""
    with tempfile.TemporaryDirectory(prefix="bumba-described-") as shots:
        result = subprocess.run([tool, "run", "--describe", "--shots", shots, "--state", os.devnull, script],
                                capture_output=True, timeout=60)
    if result.returncode != 0:
        fail("headless run --describe failed (%d): %s" % (result.returncode, result.stderr.decode(errors="replace")))
    return result.stdout.decode("utf-8").splitlines()


def said_within(said, given):
    """Whether the lines a window said (--describe) are lines of `given`, in its order, with its
    last: what the rate rule lets through of every change."""
    rest = iter(given)
    return bool(said) and said[-1] == given[-1] and all(line in rest for line in said)


def stop_game(game, timeout_s=10):
    """Ends a game still running: a terminate, which the host library turns into a clean quit, and
    a kill if it has not ended within timeout_s."""
    if game.poll() is not None:
        return
    game.terminate()
    try:
        game.wait(timeout=timeout_s)
    except subprocess.TimeoutExpired:
        game.kill()
        game.wait()


def end_with_a_key(game, what="the game"):
    """A key on the credits: the game must end with status 0 within ten seconds."""
    press(["space"])
    status = game.wait(timeout=10)
    if status != 0:
        fail("%s ended with status %d after the credits" % (what, status))


def battle_clock(trace_path, deadline_s=10):
    end = time.monotonic() + deadline_s
    while time.monotonic() < end:
        if os.path.exists(trace_path):
            for line in open(trace_path):
                if line.startswith("clock "):
                    return line.split()[1]
        time.sleep(0.1)
    fail("the game never read the clock for the battle")


def window_and_tool_main(script, session, tools, timeout_s, screen="1024x768"):
    """The command line of a test of the window beside the headless tool (--game, --headless,
    --work): started plainly it runs `script` again under a virtual X server of `screen` with
    --inside, where `session(args)` plays; exits 77 (skipped) when one of `tools` is missing."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--headless", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--inside", action="store_true", help="already under the virtual X server")
    args = parser.parse_args()
    if args.inside:
        session(args)
        return
    missing = missing_tools(tools)
    if missing:
        print("SKIP: %s needs %s (bash scripts/install-deps.sh --test)" % (os.path.basename(script), ", ".join(missing)))
        sys.exit(SKIP)
    rerun_under_virtual_x(script, ["--game", args.game, "--headless", args.headless, "--work", args.work],
                          screen, timeout_s)
