#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The port's own menu (F10) of the Windows game under Wine, beside the native headless tool.

In a prefix of its own whose user is "Пётр" (as tests/windows/wine_window.py): F10 over the main
menu shows the very menu picture the headless tool draws; scaled by whole multiples there, every
game pixel is an exact 2 x 2 block; the language switched in it redraws it in English, the title
follows, and the main menu and the Settings screen after it are the headless English ones. The
choices are in %APPDATA%\\bumbarabanovka\\bumbarabanovka.ini the moment they are made, and the
game started again without --lang opens in English, its battle that of the tank chosen on the
Settings screen. Its sound is not listened to here: the Linux window's test hears it. Standard
library only. Exit 77 (skipped) when a tool is missing.
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from x_game import (battle_clock, expect_picture, fail, find_window, headless_run, log, press,  # noqa: E402
                    read_png_rgb, window_and_tool_main)
from wine_window import USER, unix_path, wine_session  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from menu_window import whole_multiples, window_title  # noqa: E402

TOOLS = ["xvfb-run", "xauth", "xdotool", "xwd", "xprop", "wine", "wineserver", "winepath"]
SETTINGS = "C:\\users\\%s\\AppData\\Roaming\\bumbarabanovka\\bumbarabanovka.ini" % USER


def settings_lines(env, timeout_s=10):
    """The lines of the settings file in %APPDATA%, once it holds language=en."""
    path = unix_path(env, SETTINGS)
    end = time.monotonic() + timeout_s
    lines = []
    while time.monotonic() < end:
        if os.path.isfile(path):
            lines = open(path, encoding="utf-8").read().splitlines()
            if "language=en" in lines:
                return lines
        time.sleep(0.1)
    fail("%s does not hold language=en: %r" % (SETTINGS, lines))


class WineGame:
    """One start of the Windows game in a window, its stderr in a log of its own."""

    def __init__(self, args, env, work, run):
        self.log = os.path.join(work, "game-%d.log" % run)
        self.process = subprocess.Popen(["wine", args.game, "--scale", "2"], cwd=work, env=env,
                                        stdout=subprocess.DEVNULL, stderr=open(self.log, "w"))
        self.window = find_window(self.process, deadline_s=60)

    def end(self):
        """Esc, Esc, a key: the credits, then the end, with status 0."""
        press(["Escape", "Escape"])
        time.sleep(0.5)
        press(["space"])
        status = self.process.wait(timeout=30)
        if status != 0:
            fail("the game ended with status %d after the credits: %s" % (status, open(self.log).read()))

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def switch_language(args, env, work, shots):
    game = WineGame(args, env, work, 1)
    try:
        expect_picture(game.window, "menu", shots, work, timeout_s=30)
        game.trace = os.path.join(work, "trace.txt")
        whole_multiples(game, shots)
        press(["F10"])
        expect_picture(game.window, "options", shots, work)
        press(["Return"])
        expect_picture(game.window, "options-en", shots, work)
        log("ok: the menu over the game is the headless one, in Russian and switched to English")
        lines = settings_lines(env)
        if "remember_settings=1" not in lines:
            fail("the settings file written from nothing lacks its keys: %r" % lines)
        log("ok: the choice is in %s at once" % SETTINGS)
        press(["Escape"])
        expect_picture(game.window, "menu-en", shots, work)
        if "Bumbarabanovka ||" not in window_title(game.window):
            fail("the title does not follow the language: %s" % window_title(game.window))
        log("ok: the title follows the language: %s" % window_title(game.window))
        press(["Down", "Return"])
        expect_picture(game.window, "settings-en", shots, work)
        log("ok: the main menu and the Settings screen after it are the headless English ones")
        press(["Return"])  # the next tank
        expect_picture(game.window, "settings-tank2", shots, work)
        press(["Escape"])
        expect_picture(game.window, "menu-en", shots, work)
        game.end()
    finally:
        game.close()


def started_again(args, env, work, shots):
    game = WineGame(args, env, work, 2)
    try:
        expect_picture(game.window, "started-en", shots, work, timeout_s=30)
        log("ok: started again without --lang, the game opens in English, as the settings file says")
        press(["F10"])
        expect_picture(game.window, "started-options-en", shots, work)
        press(["Escape", "Return"])
        clock = battle_clock(env["BUMBA_TRACE_FRAMES"])
        headless_run(args.headless, shots, "lang:en clock:%s enter shot:tank1" % clock)
        headless_run(args.headless, shots, "lang:en settings:2,1,1,1 clock:%s enter shot:tank2" % clock)
        if read_png_rgb(os.path.join(shots, "tank1.png")) == read_png_rgb(os.path.join(shots, "tank2.png")):
            fail("the headless battles of tank 1 and tank 2 look the same: the tank kept cannot be told")
        expect_picture(game.window, "tank2", shots, work)
        log("ok: its battle is the headless one of the tank chosen in the first game")
        game.end()
    finally:
        game.close()
    lines = settings_lines(env, timeout_s=1)  # still English after the second game saved its window
    if "tank=2" not in lines:
        fail("the settings file does not keep the tank chosen: %r" % lines)


def session(args):
    with wine_session(args) as (work, env, shots):
        headless_run(args.headless, shots,
                     "shot:menu f10 shot:options enter shot:options-en esc shot:menu-en down enter shot:settings-en"
                     " enter shot:settings-tank2")
        headless_run(args.headless, shots, "lang:en shot:started-en f10 shot:started-options-en")
        switch_language(args, env, work, shots)
        started_again(args, env, work, shots)


if __name__ == "__main__":
    window_and_tool_main(__file__, session, TOOLS, timeout_s=300, screen="1280x1024")
