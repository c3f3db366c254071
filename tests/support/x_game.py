# SPDX-License-Identifier: MIT
"""What the scripts that drive the windowed game under a virtual X server share: reporting, xdotool,
finding and focusing the game's window, typing keys."""

import os
import subprocess
import sys
import time

SKIP = 77  # the exit status CTest counts as skipped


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
