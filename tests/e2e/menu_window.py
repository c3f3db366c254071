#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The port's own menu (F10) in the real window, beside the headless tool.

Under a virtual X server, with a settings folder of its own and the disk audio driver: the menu
and its page of keys are the headless pictures; the volume set to 50 in it halves the level of
the beeps that follow and mute silences them; the language switched in it while aiming gives the
English battle of the same keys, which goes on to the same crater, and the window's title
follows. Every choice is in the settings file at once, written with a comment for every key.
Started again, the game is in English with the Settings screen's tank kept, its recording names
that tank, and the recording replays headless to the same picture. Standard library only.
"""

import os
import shutil
import struct
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from x_game import (battle_clock, end_with_a_key, expect_picture, fail, find_window, fresh_work,  # noqa: E402
                    game_env, headless_run, log, press, read_png_rgb, read_xwd, stop_game,
                    window_and_tool_main)

TOOLS = ["xvfb-run", "xauth", "xdotool", "xwd", "xprop"]
AIM = ["Up"] * 5 + ["Right"] * 3
AIM_TOKENS = "up up up up up right right right"


def window_title(window):
    """The window's title as the window manager reads it (_NET_WM_NAME, UTF-8)."""
    result = subprocess.run(["xprop", "-id", window, "_NET_WM_NAME"], capture_output=True, text=True,
                            timeout=10, env=dict(os.environ, LC_ALL="C.UTF-8"))
    return result.stdout.strip()


class Game:
    """One run of the window, its sound kept whole through a pipe (the disk driver starts its file
    afresh each time the device opens)."""

    def __init__(self, args, work, run, *options):
        self.trace = os.path.join(work, "trace-%d.txt" % run)
        self.audio_path = os.path.join(work, "audio-%d.raw" % run)
        env = game_env(work, audio="disk", audio_file="/dev/stdout", trace=self.trace)
        self.process = subprocess.Popen([args.game, "--scale", "2", *options], cwd=work, env=env,
                                        stdout=subprocess.PIPE,
                                        stderr=open(os.path.join(work, "game-%d.log" % run), "w"))
        self.audio_file = open(self.audio_path, "wb")
        self.copier = threading.Thread(target=shutil.copyfileobj, args=(self.process.stdout, self.audio_file))
        self.copier.start()
        self.window = find_window(self.process)

    def title(self):
        return window_title(self.window)

    def close(self):
        stop_game(self.process)
        self.copier.join(timeout=10)
        self.audio_file.close()


def sounds(path):
    """The peak of each run of sound in a raw file of 32-bit float samples, in order."""
    data = open(path, "rb").read()
    samples = struct.unpack("<%df" % (len(data) // 4), data[:len(data) // 4 * 4])
    runs, peak, quiet = [], 0.0, 10 ** 9
    for sample in samples:
        if abs(sample) > 1e-4:
            if quiet > 2000:
                runs.append(0.0)
            quiet = 0
            runs[-1] = max(runs[-1], abs(sample))
        else:
            quiet += 1
    return runs


def whole_multiples(game, shots):
    """Scaling by whole multiples in the 640 x 480 window: 2 x 2 screen pixels for every game
    pixel (4:3 takes 2.4 rows to 2), black above and below; then sharp again."""
    press(["F10", "Down", "Down", "Down", "Return", "Down", "Down", "Right", "Escape", "Escape"])
    _, _, expected = read_png_rgb(os.path.join(shots, "menu.png"))
    end = time.monotonic() + 10
    wrong = None
    while time.monotonic() < end:
        dump = subprocess.run(["xwd", "-silent", "-id", game.window], capture_output=True, timeout=10).stdout
        width, height, pixels = read_xwd(dump)

        def at(x, y):
            return tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3])

        wrong = [(x, y) for y in range(height) for x in range(0, width, 7)
                 if at(x, y) != ((0, 0, 0) if not 40 <= y < 440 else expected[(y - 40) // 2][x // 2])]
        if (width, height) == (640, 480) and not wrong:
            break
        time.sleep(0.2)
    if wrong:
        fail("whole multiples: %d pixels are not their game pixel's block, first %s" % (len(wrong), wrong[:3]))
    log("ok: scaled by whole multiples every game pixel is an exact 2 x 2 block, black above and below")
    press(["F10", "Down", "Down", "Down", "Return", "Down", "Down", "Right", "Right", "Escape", "Escape"])
    expect_picture(game.window, "menu", shots, os.path.dirname(game.trace))


def sound_run(args, work, shots):
    headless_run(args.headless, shots,
                 "shot:menu f10 shot:options down down down down down down enter shot:options-keys")
    game = Game(args, work, 1)
    try:
        press(["F10"])
        expect_picture(game.window, "options", shots, work)
        press(["Down"] * 6 + ["Return"])
        expect_picture(game.window, "options-keys", shots, work)
        press(["Escape", "Escape"])
        whole_multiples(game, shots)
        # A beep at the full level; the volume down five steps, a beep; muted, three beeps unheard;
        # the sound on again, a beep; Esc's beep on the way out.
        for keys in (["Down"], ["F10", "Down"] + ["Left"] * 5 + ["Escape"], ["Up"],
                     ["F10", "Down", "Down", "Return", "Escape"], ["Down"], ["Up"], ["Down"],
                     ["F10", "Down", "Down", "Return", "Escape"], ["Up"], ["Escape"]):
            press(keys)
            time.sleep(0.3)
        end_with_a_key(game.process)
    finally:
        game.close()
    peaks = sounds(game.audio_path)
    if len(peaks) != 4:
        fail("%d sounds heard (%s), not the full beep, two at half the level and Esc's" % (len(peaks), peaks))
    if not all(abs(peak / peaks[0] - 0.5) < 0.02 for peak in peaks[1:]):
        fail("the beeps after the volume went to 50 peak at %s of the first" % [p / peaks[0] for p in peaks[1:]])
    log("ok: at volume 50 the beeps peak at half the full level; muted, nothing is heard")


def battle_run(args, work, shots):
    # A battle switched to English while aiming: the status line and the hint in English, and the
    # shot after it lands where the headless one of the same keys does.
    game = Game(args, work, 2)
    try:
        press(["Return"])
        clock = battle_clock(game.trace)
        headless_run(args.headless, shots, "clock:%s enter %s f10 enter esc shot:english enter wait:4000 shot:shot"
                     % (clock, AIM_TOKENS))
        time.sleep(0.3)
        press(AIM)
        press(["F10", "Return", "Escape"])
        expect_picture(game.window, "english", shots, work)
        if "Bumbarabanovka ||" not in game.title():
            fail("the title does not follow the language: %s" % game.title())
        log("ok: the title follows the language: %s" % game.title())
        press(["Return"])
        expect_picture(game.window, "shot", shots, work, timeout_s=20)
        press(["Escape", "Escape"])
        end_with_a_key(game.process)
    finally:
        game.close()


def settings_file(work):
    ini = os.path.join(work, "config", "bumbarabanovka", "bumbarabanovka.ini")
    text = open(ini).read()
    for line in ["language=en", "volume=50", "mute=0", "remember_settings=1", "tank=1"]:
        if line not in text.splitlines():
            fail("the settings file lacks %s:\n%s" % (line, text))
    if "# the tones' volume in per cent" not in text:
        fail("the settings file written from nothing has no comments:\n" + text)
    log("ok: the menu's choices are in the settings file, each key with its comment")
    return ini


def later_runs(args, work, shots, ini):
    # Started again: English, as chosen; the tank 2 chosen on the Settings screen is kept.
    headless_run(args.headless, shots, "lang:en shot:menu-en")
    game = Game(args, work, 3)
    try:
        expect_picture(game.window, "menu-en", shots, work)
        press(["Down", "Return", "Return", "Escape", "Escape"])
        end_with_a_key(game.process)
    finally:
        game.close()
    if "tank=2" not in open(ini).read().splitlines():
        fail("the tank chosen was not kept:\n" + open(ini).read())
    recording = os.path.join(work, "kept.script")
    game = Game(args, work, 4, "--record", recording)
    try:
        press(["Return"])
        clock = battle_clock(game.trace)
        headless_run(args.headless, shots, "lang:en settings:2,1,1,1 clock:%s enter %s shot:tank2"
                     % (clock, AIM_TOKENS))
        time.sleep(0.3)
        press(AIM)
        expect_picture(game.window, "tank2", shots, work)
    finally:
        game.close()
    text = open(recording).read()
    if text.splitlines()[1:3] != ["lang:en", "settings:2,1,1,1"]:
        fail("the recording does not name its settings: %r" % text.splitlines()[:3])
    replayed = os.path.join(work, "replayed")
    os.makedirs(replayed, exist_ok=True)
    with open(recording, "a") as file:
        file.write("shot:last\n")
    headless_run(args.headless, replayed, "@" + recording)
    if read_png_rgb(os.path.join(replayed, "last.png")) != read_png_rgb(os.path.join(shots, "tank2.png")):
        fail("the recording with kept settings does not replay headless to the same battle")
    log("ok: the kept tank starts the next game, its recording names it and replays headless to it")


def session(args):
    work = args.work
    shots = fresh_work(work)
    sound_run(args, work, shots)
    battle_run(args, work, shots)
    ini = settings_file(work)
    later_runs(args, work, shots, ini)


if __name__ == "__main__":
    window_and_tool_main(__file__, session, TOOLS, timeout_s=170)
