#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The window opens as the remembered picture choices make it, before any key.

Under a virtual X server of 1280 x 1024 with a small window manager (evilwm), each case a settings
file of its own: aspect=8:5 opens a window 200 rows tall a scale (320 x 200 at --scale 1, which is
below the 4:3 window's smallest), as the port's menu sizes it; scaling=whole or sharp fills it with
exact blocks of the headless picture, with no black; fullscreen=1 fills the screen with whole
4 x 4 blocks between black bands, and F11 then leaves for the window of the remembered aspect;
aspect=4:3 keeps its 240 rows a scale and its black bands under whole multiples. The menu's
aspect switched at scale 1 makes the window 320 x 200, then 320 x 240 again; switched in
fullscreen, it shapes the window that F11 then leaves fullscreen for. Standard library
only. Exit 77 (skipped) when a tool is missing.
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from x_game import (fail, find_window, fresh_work, game_env, headless_run, log, press,  # noqa: E402
                    read_png_rgb, read_xwd, stop_game, window_and_tool_main)

TOOLS = ["xvfb-run", "xauth", "xdotool", "xwd", "evilwm"]
SCREEN_W, SCREEN_H = 1280, 1024

# settings file, options, then the window's size and the picture's box in it: x, y, block across,
# block down (the box is 320 x 200 blocks; all around it black).
CASES = [
    ("aspect=8:5\nscaling=sharp\n", ["--scale", "2"], (640, 400), (0, 0, 2, 2)),
    ("aspect=8:5\nscaling=whole\n", ["--scale", "1"], (320, 200), (0, 0, 1, 1)),
    # No size remembered: the default scale (3 on this screen), 200 rows a scale.
    ("aspect=8:5\nscaling=whole\n", [], (960, 600), (0, 0, 3, 3)),
    ("aspect=8:5\nscaling=whole\nwindow_x=100\nwindow_y=100\nwindow_width=320\nwindow_height=200\n", [],
     (320, 200), (0, 0, 1, 1)),
    ("aspect=4:3\nscaling=whole\n", ["--scale", "2"], (640, 480), (0, 40, 2, 2)),
]
ASPECT_KEYS = ["F10", "Down", "Down", "Down", "Return", "Down", "Down", "Down", "Right", "Escape", "Escape"]
FULLSCREEN = ("aspect=8:5\nscaling=whole\nfullscreen=1\n", ["--scale", "2"])


def dump(window):
    """The window's size and its pixels, as bytes of r, g, b."""
    result = subprocess.run(["xwd", "-silent", "-id", window], capture_output=True, timeout=10)
    if result.returncode != 0:
        return None
    width, height, pixels = read_xwd(result.stdout)
    return (width, height), pixels


def wrong_pixels(size, pixels, box, expected):
    """The pixels (every 7th column) that are not the block of their game pixel, or not black
    outside the picture's box."""
    width, height = size
    bx, by, sx, sy = box
    wrong = []
    for y in range(height):
        for x in range(0, width, 7):
            inside = bx <= x < bx + 320 * sx and by <= y < by + 200 * sy
            want = expected[(y - by) // sy][(x - bx) // sx] if inside else (0, 0, 0)
            if tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]) != want:
                wrong.append((x, y))
    return wrong


def expect_window(window, size, box, expected, what, timeout_s=10):
    """Waits until the window is `size` and shows the picture in `box`; fails with what differs."""
    end = time.monotonic() + timeout_s
    got, wrong = None, None
    while time.monotonic() < end:
        shown = dump(window)
        if shown is not None:
            got, pixels = shown
            wrong = wrong_pixels(got, pixels, box, expected) if got == size else None
            if wrong == []:
                log("ok: %s: %d x %d, each game pixel a %d x %d block at %d,%d" % ((what,) + size + box[2:] + box[:2]))
                return
        time.sleep(0.2)
    if got != size:
        fail("%s: the window is %s, not %d x %d" % (what, got, size[0], size[1]))
    fail("%s: %d pixels are not their game pixel's block, first %s" % (what, len(wrong), wrong[:3]))


class Game:
    """One run of the window with `settings` as its settings file."""

    def __init__(self, args, work, run, settings, options):
        env = game_env(work, audio="dummy")
        ini = os.path.join(env["XDG_CONFIG_HOME"], "bumbarabanovka", "bumbarabanovka.ini")
        os.makedirs(os.path.dirname(ini), exist_ok=True)
        with open(ini, "w") as out:
            out.write(settings)
        self.process = subprocess.Popen([args.game, *options], cwd=work, env=env, stdout=subprocess.DEVNULL,
                                        stderr=open(os.path.join(work, "game-%d.log" % run), "w"))
        self.window = find_window(self.process)

    def close(self):
        stop_game(self.process)


def session(args):
    work = args.work
    shots = fresh_work(work)
    headless_run(args.headless, shots, "shot:menu")
    _, _, menu = read_png_rgb(os.path.join(shots, "menu.png"))
    wm = subprocess.Popen(["evilwm", "-fn", "fixed"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(0.3)
        for run, (settings, options, size, box) in enumerate(CASES, 1):
            game = Game(args, work, run, settings, options)
            try:
                expect_window(game.window, size, box, menu, " ".join(settings.split() + options))
            finally:
                game.close()
        game = Game(args, work, len(CASES) + 1, "aspect=4:3\nscaling=whole\n", ["--scale", "1"])
        try:
            expect_window(game.window, (320, 240), (0, 20, 1, 1), menu, "4:3, whole, --scale 1")
            press(ASPECT_KEYS)
            expect_window(game.window, (320, 200), (0, 0, 1, 1), menu, "the menu's 8:5 at scale 1")
            press(ASPECT_KEYS)
            expect_window(game.window, (320, 240), (0, 20, 1, 1), menu, "the menu's 4:3 again")
        finally:
            game.close()
        settings, options = FULLSCREEN
        game = Game(args, work, len(CASES) + 2, settings, options)
        try:
            # 4 x 320 is the screen's width; 4 x 200 rows leave 112 black ones above and below.
            expect_window(game.window, (SCREEN_W, SCREEN_H), (0, 112, 4, 4), menu, "fullscreen, 8:5, whole")
            press(["F11"])
            expect_window(game.window, (640, 400), (0, 0, 2, 2), menu, "out of fullscreen, --scale 2, 8:5")
        finally:
            game.close()
        # The menu's aspect chosen in fullscreen shapes the window it leaves fullscreen for.
        game = Game(args, work, len(CASES) + 3, "aspect=4:3\nscaling=whole\nfullscreen=1\n", ["--scale", "2"])
        try:
            expect_window(game.window, (SCREEN_W, SCREEN_H), (0, 12, 4, 5), menu, "fullscreen, 4:3, whole")
            press(ASPECT_KEYS)
            expect_window(game.window, (SCREEN_W, SCREEN_H), (0, 112, 4, 4), menu, "the menu's 8:5 in fullscreen")
            press(["F11"])
            expect_window(game.window, (640, 400), (0, 0, 2, 2), menu, "out of fullscreen after the menu's 8:5")
        finally:
            game.close()
    finally:
        wm.kill()
        wm.wait()


if __name__ == "__main__":
    window_and_tool_main(__file__, session, TOOLS, timeout_s=170, screen="%dx%d" % (SCREEN_W, SCREEN_H))
