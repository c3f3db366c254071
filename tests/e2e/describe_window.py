#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The windowed game in words (--describe), beside the headless tool's run --describe.

In each language the window is walked through the main menu, the settings, a battle of five
shots with the help page opened in it, the out-of-shells box, the credits and the end, every key
more than half a second after the last so that none waits: what the game wrote on its standard
output must be exactly the lines `bumbarabanovka-headless run --describe` prints for the same keys
(the battle's clock read from the frame trace), and the menu's lines must be there while the game
still plays, as a screen reader needs them. Then a key held in battle (twelve presses in a third of
a second) is said at most three times, the last value last, every line one of the headless ones.
And a reader that goes away (the pipe it read closed after one line) stops the lines, said once on
stderr, but not the game, which plays on to the end with exit status 0. Standard library only.
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from x_game import (battle_clock, described_lines, end_with_a_key, fail, find_window, fresh_work,  # noqa: E402
                    game_env, log, press, said_within, window_and_tool_main)

TOOLS = ["xvfb-run", "xauth", "xdotool"]
GAP_MS = 700  # more than the half second between two lines said
FLIGHT_S = 4.5  # each of these flights with its explosion takes under 3 s
MENUS = (["Down", "Return", "Down", "Down", "Escape", "Up"], "down enter down down esc up")
# The keys before each shot: xdotool's, then the headless tokens.
SHOTS = [
    (["Up", "Up", "Right", "Right", "Right"], "up up right right right"),
    (["F1", "Escape", "Right"], "f1 esc right"),
    (["Up"], "up"),
    ([], ""),
    (["Left"], "left"),
]


def start(args, work, options):
    """The game with --describe, its standard output into work/said.txt."""
    os.makedirs(work, exist_ok=True)
    said = os.path.join(work, "said.txt")
    trace = os.path.join(work, "trace.txt")
    game = subprocess.Popen([args.game, "--describe", "--scale", "2"] + options, cwd=work,
                            env=game_env(work, audio="dummy", trace=trace), stdout=open(said, "wb"),
                            stderr=open(os.path.join(work, "game.log"), "a"))
    find_window(game)
    time.sleep(GAP_MS / 1000)
    return game, said, trace


def lines_of(path):
    return open(path, "rb").read().decode("utf-8").splitlines()


def wait_for_lines(path, expected, what, timeout_s=5):
    end = time.monotonic() + timeout_s
    while time.monotonic() < end and lines_of(path) != expected:
        time.sleep(0.1)
    if lines_of(path) != expected:
        fail("%s: the window said %r while it played, not %r" % (what, lines_of(path), expected))


def compare(what, said, expected):
    if said != expected:
        at = next((i for i, (a, b) in enumerate(zip(said, expected)) if a != b), min(len(said), len(expected)))
        fail("%s: the window's %d lines differ from run --describe's %d at line %d: %r / %r"
             % (what, len(said), len(expected), at, said[at] if at < len(said) else None,
                expected[at] if at < len(expected) else None))


def whole_walk(args, work, language):
    game, said, trace = start(args, work, ["--lang", language])
    try:
        keys, tokens = MENUS
        press(keys, delay_ms=GAP_MS)
        time.sleep(GAP_MS / 1000)
        wait_for_lines(said, described_lines(args.headless, "lang:%s %s" % (language, tokens)),
                       "%s, the menus" % language)
        press(["Return"])
        # The headless game lets the menu's tones play out before the battle reads the clock.
        script = "lang:%s %s wait:1000 clock:%s enter " % (language, tokens, battle_clock(trace))
        for keys, tokens in SHOTS:
            time.sleep(GAP_MS / 1000)
            if keys:
                press(keys, delay_ms=GAP_MS)
                time.sleep(GAP_MS / 1000)
            press(["Return"])
            time.sleep(FLIGHT_S)
            script += "%s enter wait:4500 " % tokens
        press(["Return", "Escape"], delay_ms=GAP_MS)  # the out-of-shells box, the credits
        time.sleep(GAP_MS / 1000)
        end_with_a_key(game)
        script += "enter esc char:32"
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
    expected = described_lines(args.headless, script)
    compare(language, lines_of(said), expected)
    if not any(" burst " in line or " разорвался " in line for line in expected):
        fail("%s: no burst was said" % language)
    log("ok: %s: the window said the %d lines of run --describe, %r among them"
        % (language, len(expected), expected[-2][:60] + "..."))


def held_key(args, work):
    game, said, _ = start(args, work, [])
    try:
        press(["Return"])
        time.sleep(1)
        press(["Up"] * 12, delay_ms=25)
        time.sleep(1.2)
        press(["Escape", "Escape"], delay_ms=GAP_MS)
        time.sleep(GAP_MS / 1000)
        end_with_a_key(game)
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
    given = described_lines(args.headless, "enter %s esc esc char:32" % " ".join(["up"] * 12))
    lines = lines_of(said)
    in_battle = [line for line in lines if line.startswith("Бой.")]
    if not said_within(lines, given) or len(in_battle) > 3 or "Угол: 12," not in in_battle[-1]:
        fail("a held key: the window said %r of %r" % (lines, given))
    log("ok: a held key gave %d lines and the window said %d of them, the last one last"
        % (sum(line.startswith("Бой.") for line in given), len(in_battle)))


def reader_gone(args, work):
    os.makedirs(work, exist_ok=True)
    errors = os.path.join(work, "game.log")
    game = subprocess.Popen([args.game, "--describe", "--scale", "2"], cwd=work, env=game_env(work, audio="dummy"),
                            stdout=subprocess.PIPE, stderr=open(errors, "w"))
    try:
        first = game.stdout.readline().decode("utf-8")
        game.stdout.close()  # the reader leaves
        find_window(game)
        press(["Down", "Down", "Up", "Escape"], delay_ms=GAP_MS)
        time.sleep(GAP_MS / 1000)
        end_with_a_key(game, "a game whose reader left")
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
    said = open(errors).read()
    if first != "Главное меню, выбрано: Начать\n" or said.count("--describe: cannot write to standard output") != 1:
        fail("a reader that went away: it read %r, the game said %r" % (first, said))
    log("ok: a reader that went away after one line: said once on stderr, the game played on to its end")


def session(args):
    work = args.work
    fresh_work(work)
    for language in ("ru", "en"):
        whole_walk(args, os.path.join(work, language), language)
    held_key(args, os.path.join(work, "held"))
    reader_gone(args, os.path.join(work, "gone"))


if __name__ == "__main__":
    window_and_tool_main(__file__, session, TOOLS, timeout_s=280)
