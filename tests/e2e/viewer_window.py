#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The replay viewer in the window: seeks land on the headless game's pictures.

A battle recorded in the window (six shells fired, five of them exploding) plays with --replay
under a virtual X server. At each speed (1/4x to 8x), standing still (Space) and playing, Page Down
goes from shot to shot and past the last one to the end, Page Up back down the shots, Right and
Left by five seconds; frozen by the player (Pause) for a while, the replay goes on from where it
stood. Every landing, as the frame trace writes it with its picture, must be the
headless tool's picture of the recording cut just before that shot's Enter (the aiming screen
standing still), or at the end the picture the whole recording settles at; standing still, the
window itself must show it too, and its title where the replay stands. Standard library only.
Exit 77 (skipped) when a tool is missing.
"""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from x_game import (capture, fail, find_window, fresh_work, game_env, headless_run, log, mismatches,  # noqa: E402
                    press, read_png_rgb, window_and_tool_main, write_ppm)

TOOLS = ["xvfb-run", "xauth", "xdotool", "xwd", "xprop"]
RECORDING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web", "window_battle.script")
SPEEDS = [("1/4x", ["Down", "Down"]), ("1/2x", ["Down"]), ("1x", []), ("2x", ["Up"]), ("4x", ["Up"] * 2),
          ("8x", ["Up"] * 3)]


def headless_pictures(tool, work, shots):
    """The headless pictures at each shot (the recording cut before the Enter that fires it: the
    first Enter leaves the menu, every later one fires) and at the end."""
    lines = open(RECORDING).read().splitlines()
    enters = [i for i, line in enumerate(lines) if line.split("#")[0].strip().endswith("+enter")]
    cuts = [("shot%d" % k, lines[:i]) for k, i in enumerate(enters[1:])] + [("end", lines)]
    pictures = {}
    for name, cut in cuts:
        script = os.path.join(work, name + ".script")
        with open(script, "w") as out:
            out.write("\n".join(cut + ["shot:" + name]) + "\n")
        headless_run(tool, shots, "@" + script)
        pictures[name] = read_png_rgb(os.path.join(shots, name + ".png"))[2]
    return pictures


def title(window):
    result = subprocess.run(["xprop", "-id", window, "_NET_WM_NAME"], capture_output=True, text=True, timeout=10,
                            env=dict(os.environ, LC_ALL="C.UTF-8"))
    return result.stdout.strip()


class Viewer:
    """The game replaying the recording, its frame trace read as it grows."""

    def __init__(self, args, work, name):
        self.trace = os.path.join(work, name + "-trace.txt")
        self.game = subprocess.Popen([args.game, "--scale", "2", "--replay", RECORDING], cwd=work,
                                     env=game_env(work, audio="dummy", trace=self.trace),
                                     stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, name + ".log"), "w"))
        self.window = find_window(self.game)
        self.seen = 0

    def trace_lines(self, kind):
        if not os.path.exists(self.trace):
            return []
        return [[int(word) for word in line.split()[1:] if word != "from"]
                for line in open(self.trace) if line.startswith(kind + " ")]

    def shot_ms(self):
        """The moments of the recording's shots, as the viewer counts them."""
        return self.trace_lines("shots")[0]

    def seek(self, key):
        """Presses `key` and waits for its landing: its poll, the poll and moment it was reckoned
        from (where the replay stood when the key came), and its picture."""
        press([key])
        end = time.monotonic() + 10
        while time.monotonic() < end:
            landings = self.trace_lines("landing")
            picture = "%s.landing-%d.png" % (self.trace, self.seen + 1)
            if len(landings) > self.seen and os.path.exists(picture):
                self.seen += 1
                time.sleep(0.05)  # the file is written whole before the picture is shown
                poll, from_poll, from_ms = landings[self.seen - 1]
                return poll, from_poll, from_ms, read_png_rgb(picture)[2]
            time.sleep(0.02)
        fail("%s: no landing within 10 s" % key)

    def end(self):
        if self.game.poll() is None:
            self.game.kill()
            self.game.wait()


def expect_equal(got, expected, what, work):
    wrong = mismatches(got, expected, tolerance=0)
    if wrong:
        write_ppm(os.path.join(work, "wrong-got.ppm"), got)
        write_ppm(os.path.join(work, "wrong-expected.ppm"), expected)
        fail("%s: %d pixels differ from the headless picture" % (what, wrong))


def expect_on_screen(window, expected, what, work):
    """Standing still, the window shows the landing (sampled at 320 x 200 from its 4:3 box)."""
    end = time.monotonic() + 5
    while time.monotonic() < end:
        shown = capture(window)
        if shown is not None and mismatches(shown, expected) == 0:
            return
        time.sleep(0.1)
    expect_equal(shown, expected, what + " on the screen", work)


def standing_still(args, work, pictures, speed, steps):
    """Paused at `speed`: every seek lands on its shot, exactly, also on the screen; returns the
    shots' polls and the end's."""
    viewer = Viewer(args, work, "still-" + speed.replace("/", "-"))
    try:
        press(steps + ["space"])
        end = time.monotonic() + 5
        while "paused" not in title(viewer.window) and time.monotonic() < end:
            time.sleep(0.05)
        if "replay 0:0" not in title(viewer.window) or "paused" not in title(viewer.window):
            fail("the title says %r, not where the paused replay stands" % title(viewer.window))
        names = ["shot%d" % k for k in range(6)]
        polls = {}
        for name in names + ["end"]:
            poll, _, _, picture = viewer.seek("Next")
            expect_equal(picture, pictures[name], "%s: Page Down to %s" % (speed, name), work)
            expect_on_screen(viewer.window, pictures[name], "%s: %s" % (speed, name), work)
            polls[name] = poll
        if polls["shot0"] >= polls["shot5"] or polls["shot5"] >= polls["end"]:
            fail("the landings are not in order: %s" % polls)
        for name in reversed(names):
            poll, _, _, picture = viewer.seek("Prior")
            if poll != polls[name]:
                fail("%s: Page Up landed at poll %d, not %s's %d" % (speed, poll, name, polls[name]))
            expect_equal(picture, pictures[name], "%s: Page Up to %s" % (speed, name), work)
        poll, _, _, _ = viewer.seek("Home")
        if poll != 1:
            fail("Home landed at poll %d" % poll)
        for _ in range(8):  # five seconds at a time, past the end: the last picture
            poll, _, _, picture = viewer.seek("Right")
        if poll != polls["end"]:
            fail("Right past the end landed at poll %d, not the end's %d" % (poll, polls["end"]))
        expect_equal(picture, pictures["end"], "%s: Right to the end" % speed, work)
        text = title(viewer.window)
        if "paused" not in text:
            fail("at the end, standing still, the title says %r" % text)
    finally:
        viewer.end()
    log("ok: %s standing still: Page Down, Page Up, Home and Right land on the headless pictures" % speed)
    return polls


SHOT_GRACE_MS = 500  # Page Up within this of a shot goes to the one before it


def next_shot(shots, end, from_poll):
    """Page Down from `from_poll`: the first shot after it, else the end."""
    return next((poll for poll in shots if poll > from_poll), end)


def previous_shot(shots, shot_ms, from_poll, from_ms):
    """Page Up from `from_poll` at `from_ms`: the last shot before it, unless that one was fired
    less than half a second before, then the one before that; the start (poll 1) before them."""
    earlier = [poll for poll, ms in zip(shots, shot_ms) if poll < from_poll and ms + SHOT_GRACE_MS <= from_ms]
    return earlier[-1] if earlier else 1


def playing(args, work, pictures, polls, speed, steps):
    """Playing at `speed`: how far the game plays on before a key comes is the machine's, so each
    landing is checked against where the replay stood when its key came (the trace says): Page Down
    lands on the first shot after it, Page Up on the one before it (or the one before that within
    half a second of a shot), with the shot's picture, and the replay never goes back meanwhile."""
    names = ["shot%d" % k for k in range(6)]
    shots = [polls[name] for name in names]
    by_poll = {poll: name for name, poll in polls.items()}
    viewer = Viewer(args, work, "playing-" + speed.replace("/", "-"))
    try:
        if steps:
            press(steps)
        end = time.monotonic() + 5
        while speed not in title(viewer.window) and time.monotonic() < end:
            time.sleep(0.05)
        if speed not in title(viewer.window):
            fail("the title says %r, not the speed %s" % (title(viewer.window), speed))
        landed = []
        last = 1

        def land(key):
            nonlocal last
            poll, from_poll, from_ms, picture = viewer.seek(key)
            shot_ms = viewer.shot_ms()
            if len(shot_ms) != len(shots):
                fail("the trace names %d shots, not %d" % (len(shot_ms), len(shots)))
            if from_poll < last:
                fail("%s: %s reckoned from poll %d, before the last landing's %d" % (speed, key, from_poll, last))
            expected = (next_shot(shots, polls["end"], from_poll) if key == "Next"
                        else previous_shot(shots, shot_ms, from_poll, from_ms))
            if poll != expected or poll not in by_poll:
                fail("%s: %s from poll %d (%d ms) landed at poll %d, not %d at a shot (shots at %s, %s ms)"
                     % (speed, key, from_poll, from_ms, poll, expected, shots, shot_ms))
            expect_equal(picture, pictures[by_poll[poll]], "%s playing: %s" % (speed, by_poll[poll]), work)
            landed.append("%s from %d" % (by_poll[poll], from_poll))
            last = poll
            return by_poll[poll]

        # Back well before the end: once the recording has played out, the keys are the game's. At
        # 8x the replay may play past the last shot before a key comes: its end, and nothing more.
        shot = land("Next")
        while shot not in ("shot3", "shot4", "shot5", "end"):
            shot = land("Next")
        for _ in range(2):
            if shot != "end":
                shot = land("Prior")
        while shot not in ("shot5", "end"):
            shot = land("Next")
    finally:
        viewer.end()
    log("ok: %s playing: the landings %s are the shots after or before where the replay stood, with their "
        "headless pictures" % (speed, ", ".join(landed)))


FROZEN_S = 3


def title_position_s(window):
    """Where the replay stands, in whole seconds, as the title says it ("replay M:SS / ...")."""
    match = re.search(r"replay (\d+):(\d\d) /", title(window))
    if match is None:
        fail("the title says %r, not where the replay stands" % title(window))
    return int(match.group(1)) * 60 + int(match.group(2))


def frozen(args, work):
    """Frozen by the player (Pause) for three seconds, the replay stands still and then goes on
    from where it stood, not three seconds on."""
    viewer = Viewer(args, work, "frozen")
    try:
        started = time.monotonic()
        time.sleep(2)
        press(["Pause"])
        time.sleep(1)
        frozen_at = title_position_s(viewer.window)
        time.sleep(FROZEN_S - 1)
        still_at = title_position_s(viewer.window)
        press(["Pause"])
        time.sleep(1)
        gone_on_at = title_position_s(viewer.window)
        played_s = time.monotonic() - started - FROZEN_S
    finally:
        viewer.end()
    if still_at != frozen_at:
        fail("a frozen replay moved on from 0:%02d to 0:%02d" % (frozen_at, still_at))
    # Counting the freeze too would put it a whole freeze on; half of one is the margin.
    if not frozen_at <= gone_on_at <= played_s + FROZEN_S / 2:
        fail("a replay frozen at 0:%02d for %d s went on at 0:%02d, having played about %.1f s"
             % (frozen_at, FROZEN_S, gone_on_at, played_s))
    log("ok: a replay frozen at 0:%02d for %d s stands still and goes on from there (0:%02d, %.1f s played)"
        % (frozen_at, FROZEN_S, gone_on_at, played_s))


def session(args):
    work = args.work
    pictures = headless_pictures(args.headless, work, fresh_work(work))
    frozen(args, work)
    polls = None
    for speed, steps in SPEEDS:
        polls = standing_still(args, work, pictures, speed, steps)
    for speed, steps in SPEEDS:
        playing(args, work, pictures, polls, speed, steps)


def main():
    window_and_tool_main(__file__, session, TOOLS, 600)


if __name__ == "__main__":
    main()
