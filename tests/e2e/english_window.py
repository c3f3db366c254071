#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The windowed game in English, every screen, beside the headless tool's English pictures.

Started with --lang en (and --record), the window is taken through every screen: the main menu,
the settings with each preview, the five pages of notes, a battle before and after a shot, the
help page, the out-of-shells box and the credits; each must show, scaled down, the very picture
`bumbarabanovka-headless run` makes for the same keys with lang:en. The recording names its
language, so replayed headless it ends on the same English credits. Then the settings file's
language=en alone gives the English menu, and --lang ru wins over it. Standard library only.
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from x_game import (battle_clock, end_with_a_key, expect_picture, fail, find_window, fresh_work,  # noqa: E402
                    game_env, headless_run, log, press, read_png_rgb, window_and_tool_main)

TOOLS = ["xvfb-run", "xauth", "xdotool", "xwd"]
AIM_UPS = 45
AIM_RIGHTS = 30
FLIGHT_S = 4.5  # a flight at 45 degrees and 300 with its explosion takes under 3 s

# The screens before the battle: the xdotool keys, the headless tokens and the picture after them.
MENUS = [
    ([], "", "menu"),
    (["Down", "Return"], "down enter", "settings"),
    (["Return"], "enter", "settings-tank2"),
    (["Return"], "enter", "settings-tank3"),
    (["Return", "Down", "Return"], "enter down enter", "settings-shell2"),
    (["Return"], "enter", "settings-shell3"),
    (["Return"], "enter", "settings-shell4"),
    (["Return", "Down", "Return"], "enter down enter", "settings-fence2"),
    (["Return"], "enter", "settings-fence3"),
    (["Return", "Down", "Return"], "enter down enter", "settings-sound-off"),
    (["Return", "Escape", "Down", "Down", "Down", "Return"], "enter esc down down down enter", "notes1"),
    (["Down"], "down", "notes2"),
    (["Down"], "down", "notes3"),
    (["Down"], "down", "notes4"),
    (["Down"], "down", "notes5"),
]


def english_env(work):
    return game_env(work, audio="dummy", trace=os.path.join(work, "trace.txt"))


def start(args, work, options):
    os.makedirs(work, exist_ok=True)
    game = subprocess.Popen([args.game, "--scale", "2"] + options, cwd=work, env=english_env(work),
                            stderr=open(os.path.join(work, "game.log"), "a"))
    return game, find_window(game)


def end(game):
    """Esc in the main menu, then a key for the credits."""
    press(["Escape"])
    time.sleep(0.3)
    end_with_a_key(game)


def every_screen(args, work, shots):
    """The English tour in the window; returns the path of its recording."""
    recording = os.path.join(work, "english.script")
    script = "lang:en"
    for _, tokens, name in MENUS:
        script += " %s shot:%s" % (tokens, name)
    headless_run(args.headless, shots, script)

    game, window = start(args, work, ["--lang", "en", "--record", recording])
    try:
        for keys, _, name in MENUS:
            if keys:
                press(keys)
            expect_picture(window, name, shots, work)
        press(["Escape", "Return"])  # the notes, then a battle
        clock = battle_clock(os.path.join(work, "trace.txt"))
        aim = " ".join(["up"] * AIM_UPS + ["right"] * AIM_RIGHTS)
        # The headless game types faster than the tones play: it lets them play out first, so
        # that no wait for room in the tone queue runs its clock on before the battle reads it.
        script += (" esc wait:1000 clock:%s enter %s shot:battle enter shot:battle-shot1 f1 shot:help esc"
                   " enter enter enter enter shot:out-of-shells enter esc shot:credits" % (clock, aim))
        headless_run(args.headless, shots, script)
        time.sleep(0.3)
        press(["Up"] * AIM_UPS + ["Right"] * AIM_RIGHTS, delay_ms=25)
        expect_picture(window, "battle", shots, work)
        press(["Return"])
        expect_picture(window, "battle-shot1", shots, work)
        press(["F1"])
        expect_picture(window, "help", shots, work)
        press(["Escape"])
        for _ in range(4):
            time.sleep(0.3)
            press(["Return"])
            time.sleep(FLIGHT_S)
        expect_picture(window, "out-of-shells", shots, work)
        press(["Return", "Escape"])
        expect_picture(window, "credits", shots, work)
        end_with_a_key(game)
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
    return recording


def replay_names_its_language(args, work, shots, recording):
    text = open(recording).read()
    lines = text.splitlines()
    if len(lines) < 2 or lines[1] != "lang:en":
        fail("the recording does not name its language on its second line: %r" % lines[:2])
    # The recording up to the key that ended the credits, then a picture: the English credits.
    last_script = os.path.join(work, "until-credits.script")
    with open(last_script, "w") as file:
        file.write(text.rsplit("+", 1)[0] + "shot:last\n")
    replayed = os.path.join(work, "replayed")
    os.makedirs(replayed, exist_ok=True)
    headless_run(args.headless, replayed, "@" + last_script)
    if read_png_rgb(os.path.join(replayed, "last.png")) != read_png_rgb(os.path.join(shots, "credits.png")):
        fail("the English recording does not replay to the English credits")
    log("ok: the recording says lang:en and replays headless to the English credits")
    refused = subprocess.run([args.game, "--lang", "ru", "--replay", recording], env=english_env(work),
                             capture_output=True, text=True, timeout=20)
    if refused.returncode != 2 or "recorded with lang:en" not in refused.stderr:
        fail("--lang ru over an English recording: status %d, %r" % (refused.returncode, refused.stderr))
    log("ok: --lang ru is refused for a recording made in English")


def settings_file_language(args, work, shots):
    config = os.path.join(work, "config", "bumbarabanovka")
    os.makedirs(config, exist_ok=True)
    ini = os.path.join(config, "bumbarabanovka.ini")
    with open(ini, "w") as file:
        file.write("# mine\nlanguage=en\n")
    game, window = start(args, work, [])
    expect_picture(window, "menu", shots, work)
    end(game)
    if "language=en" not in open(ini).read():
        fail("the settings file lost its language= on the way out")
    headless_run(args.headless, shots, "shot:menu-ru")
    game, window = start(args, work, ["--lang=ru"])
    expect_picture(window, "menu-ru", shots, work)
    end(game)
    log("ok: language=en in the settings file gives the English menu; --lang ru wins over it")


def session(args):
    work = args.work
    shots = fresh_work(work)
    recording = every_screen(args, os.path.join(work, "tour"), shots)
    replay_names_its_language(args, os.path.join(work, "tour"), shots, recording)
    settings_file_language(args, os.path.join(work, "file"), shots)


if __name__ == "__main__":
    window_and_tool_main(__file__, session, TOOLS, timeout_s=170)
