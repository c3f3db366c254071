#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Two windows of the game at once, as a player with two open would have them.

Under a virtual X server: the first window records into a file; a second --record-overwrite of that
file is refused before any window opens (status 2, the file named) and leaves the recording alone;
a second window plays beside the first. While both are open the settings file is edited by hand.
Each window changes only what it changed when it quits: the hand's lines and the other window's
stay, so no line is lost; the recording is whole and replays headless. Standard library only.
Exit 77 (skipped) when a tool is missing.
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from x_game import fail, game_env, log, window_and_tool_main, xdotool  # noqa: E402

TOOLS = ["xvfb-run", "xauth", "xdotool"]


def window_of(game, deadline_s=20):
    """The id of the window of the game process `game`, once it shows."""
    end = time.monotonic() + deadline_s
    while time.monotonic() < end:
        if game.poll() is not None:
            fail("a game ended before its window appeared (status %d)" % game.returncode)
        ids = xdotool("search", "--onlyvisible", "--pid", str(game.pid), timeout=5).stdout.split()
        if ids:
            return ids[-1]
        time.sleep(0.2)
    fail("no window of process %d within %d s" % (game.pid, deadline_s))


def quit_game(game, window, what):
    """Esc in the main menu shows the credits, a key then ends the game: it must end with 0."""
    xdotool("windowfocus", "--sync", window)
    xdotool("key", "--window", window, "Escape")
    time.sleep(0.8)
    xdotool("key", "--window", window, "space")
    status = game.wait(timeout=15)
    if status != 0:
        fail("%s ended with status %d: %s" % (what, status, game.stderr.read()))


def session(args):
    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    env = game_env(work, audio="dummy")
    settings = os.path.join(env["XDG_CONFIG_HOME"], "bumbarabanovka", "bumbarabanovka.ini")
    os.makedirs(os.path.dirname(settings), exist_ok=True)
    with open(settings, "w") as out:
        out.write("# the player's own line\nvolume=50\n")
    recording = os.path.join(work, "both.script")
    if os.path.exists(recording):
        os.remove(recording)

    def start(*options):
        return subprocess.Popen([args.game, "--scale", "1", *options], cwd=work, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)

    first = start("--record", recording)
    first_window = window_of(first)
    refused = start("--record", recording, "--record-overwrite")
    status = refused.wait(timeout=15)
    said = refused.stderr.read()
    if status != 2 or recording not in said or "another session is recording into it" not in said:
        fail("a second --record-overwrite of a file being recorded: status %d, %r" % (status, said))
    if not open(recording).read().startswith("# bumbarabanovka "):
        fail("the refused session touched the recording: %r" % open(recording).read()[:80])
    log("ok: a second --record-overwrite of the file being recorded is refused before its window (status 2)")

    # The second traces its frames into a FIFO nobody reads: it says so and plays, never waiting.
    fifo = os.path.join(work, "trace.fifo")
    if not os.path.exists(fifo):
        os.mkfifo(fifo)
    env_without = dict(env)
    env["BUMBA_TRACE_FRAMES"] = fifo
    # Its pictures go to a folder whose name would retitle a terminal and ring its bell.
    env["XDG_PICTURES_DIR"] = os.path.join(work, "pictures\x1b]0;owned\x07")
    second = start()
    env.clear()
    env.update(env_without)
    second_window = window_of(second)
    # Edited by hand while both play: a value changed, a line and a comment added.
    with open(settings, "w") as out:
        out.write("# the player's own line\nvolume=20\n# written while both windows were open\n"
                  "pause_when_inactive=1\n")
    xdotool("windowfocus", "--sync", second_window)
    xdotool("key", "--window", second_window, "F12")
    time.sleep(0.5)
    quit_game(second, second_window, "the second window")
    said = second.stderr.read()
    if "no frame trace into %s" % fifo not in said:
        fail("a frame trace into a FIFO without a reader was not told: %r" % said)
    if "screenshot saved: " not in said or "\x1b" in said or "\x07" in said or "\\x1b]0;owned\\x07" not in said:
        fail("the screenshot's place reached the terminal raw, or was not told: %r" % said)
    log("ok: a frame trace into a FIFO nobody reads is told, never waited on; a hostile place is shown escaped")
    after_second = open(settings).read()
    xdotool("windowmove", "--sync", first_window, "123", "77")
    time.sleep(0.5)
    quit_game(first, first_window, "the recording window")
    saved = open(settings).read()
    lines = saved.splitlines()
    for kept in ["# the player's own line", "volume=20", "# written while both windows were open",
                 "pause_when_inactive=1"]:
        if kept not in lines:
            fail("the settings lost %r: after the second window %r, after the first %r" % (kept, after_second, saved))
    if "window_x=123" not in lines or "window_y=77" not in lines:
        fail("the first window's place is not what it saved: %r" % saved)
    log("ok: both windows quit; the hand's lines stay and the last window's place is saved: %r" % saved)

    result = subprocess.run([args.headless, "run", "@" + recording], capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        fail("the recording does not replay headless (%d): %s" % (result.returncode, result.stderr))
    log("ok: the recording of the first window is whole and replays headless")


if __name__ == "__main__":
    window_and_tool_main(__file__, session, TOOLS, timeout_s=120)
