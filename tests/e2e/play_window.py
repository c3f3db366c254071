#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Plays the windowed game as a person would and checks what it shows and sounds.

Under a virtual X server the real executable is started with the disk audio driver, writing to
its standard output (a pipe, read here: the device closes after a second of silence and a reopened
file would start again empty); keys go in
with xdotool, the window's picture is taken with xwd (and read here: its 32-bit pixels trip netpbm). Main menu, settings screen after a few
changes, a battle after one shot and the credits must show, scaled down, the very picture the
headless game makes for the same keys; the captured audio must hold the menu beeps at their
frequencies and lengths. Standard library only. Exit 77 (skipped) when a tool is missing.
"""

import array
import os
import shutil
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from x_game import (BEEP_GAP_TICKS, EXPLOSION, FIRING, MOVE_BEEP, SELECT_BEEP, TONE_TICK_S,  # noqa: E402
                    battle_clock, end_with_a_key, expect_picture, fail, find_window, fresh_work, game_env,
                    headless_run, log, press, window_and_tool_main)

RATE = 48000
TICK_SAMPLES = TONE_TICK_S * RATE  # one ToneTick in samples
TOOLS = ["xvfb-run", "xauth", "xdotool", "xwd"]

# The keys of the whole session, as the headless script spells them and as xdotool does.
AIM_UPS = 45
AIM_RIGHTS = 30


# --- sound -----------------------------------------------------------------------------------

def sounding_runs(samples):
    """(start, length, frequency) of each stretch of non-zero samples."""
    runs, start, last_nonzero = [], None, None
    for i, s in enumerate(samples):
        if s != 0.0:
            if start is None:
                start = i
            last_nonzero = i
        elif start is not None and i - last_nonzero > 8:  # a sample of exactly 0 inside a tone
            runs.append((start, last_nonzero + 1 - start))
            start = None
    if start is not None:
        runs.append((start, last_nonzero + 1 - start))
    result = []
    for start, length in runs:
        changes = [i for i in range(start + 1, start + length)
                   if (samples[i] >= 0) != (samples[i - 1] >= 0)]
        if len(changes) < 3:
            result.append((start, length, 0.0))
            continue
        period_samples = 2 * (changes[-1] - changes[0]) / (len(changes) - 1)
        result.append((start, length, RATE / period_samples))
    return result


def check_audio(path):
    data = open(path, "rb").read()
    samples = array.array("f")
    samples.frombytes(data[:len(data) // 4 * 4])
    if sys.byteorder != "little":
        samples.byteswap()
    runs = sounding_runs(samples)
    log("audio: %d samples, %d sounds" % (len(samples), len(runs)))

    def lengths_of(ticks):
        exact = ticks * TICK_SAMPLES
        return {int(exact), int(exact) + 1}

    select_hz, beep_ticks = SELECT_BEEP
    move_hz, _ = MOVE_BEEP
    beep = lengths_of(beep_ticks)
    gap = lengths_of(BEEP_GAP_TICKS)
    for name, freq in (("SelectBeep", select_hz), ("MoveBeep", move_hz)):
        matching = [r for r in runs if abs(r[2] - freq) < 1.5]
        if not matching:
            fail("no %s at %d Hz in the captured audio" % (name, freq))
        for start, length, measured in matching:
            if length not in beep:
                fail("%s at sample %d lasts %d samples, not %d ticks (%s)" % (name, start, length, beep_ticks,
                                                                          sorted(beep)))
        log("ok: %d x %s at %d Hz, each %d ticks long" % (len(matching), name, freq, beep_ticks))
    # Two MoveBeeps pressed in quick succession play back to back: exactly their 7-tick gap apart.
    back_to_back = [(a, b) for a, b in zip(runs, runs[1:])
                    if abs(a[2] - move_hz) < 1.5 and abs(b[2] - move_hz) < 1.5 and b[0] - (a[0] + a[1]) < 2000]
    if not back_to_back:
        fail("no two MoveBeeps back to back")
    for a, b in back_to_back:
        if b[0] - (a[0] + a[1]) not in gap:
            fail("MoveBeeps %d samples apart, not %d ticks (%s)" % (b[0] - (a[0] + a[1]), BEEP_GAP_TICKS, sorted(gap)))
    for a, b in zip(runs, runs[1:]):
        if abs(a[2] - select_hz) < 1.5 or abs(a[2] - move_hz) < 1.5:
            if b[0] - (a[0] + a[1]) < min(gap):
                fail("a beep at sample %d is followed by a sound before its gap" % a[0])
    log("ok: back-to-back MoveBeeps %s samples apart (%d ticks)" %
        (sorted({b[0] - (a[0] + a[1]) for a, b in back_to_back}), BEEP_GAP_TICKS))
    if not any(abs(r[2] - FIRING[0]) < 3 and r[1] in lengths_of(FIRING[1]) for r in runs):
        fail("no firing sound (%d Hz, %d ticks)" % FIRING)
    if not any(abs(r[2] - EXPLOSION[0]) < 1.5 and r[1] in lengths_of(EXPLOSION[1]) for r in runs):
        fail("no explosion sound (%d Hz, %d ticks)" % EXPLOSION)
    log("ok: firing sound at %d Hz and explosion at %d Hz" % (FIRING[0], EXPLOSION[0]))


# --- the session -----------------------------------------------------------------------------

def session(args):
    work = args.work
    shots = fresh_work(work)
    audio = os.path.join(work, "audio.raw")
    trace = os.path.join(work, "trace.txt")
    aim = " ".join(["up"] * AIM_UPS + ["right"] * AIM_RIGHTS)
    menu_to_settings = "shot:menu down down up enter enter down enter shot:settings esc up"
    headless_run(args.headless, shots, menu_to_settings)

    env = game_env(work, audio="disk", audio_file="/dev/stdout", trace=trace)
    game_log = os.path.join(work, "game.log")
    game = subprocess.Popen([args.game, "--scale", "2"], cwd=work, env=env,
                            stdout=subprocess.PIPE, stderr=open(game_log, "w"))
    audio_file = open(audio, "wb")
    copier = threading.Thread(target=shutil.copyfileobj, args=(game.stdout, audio_file))
    copier.start()
    try:
        window = find_window(game)
        expect_picture(window, "menu", shots, work)
        press(["Down", "Down"], delay_ms=30)  # quicker than a beep: the second waits in the queue
        time.sleep(2.0)  # a second of silence closes the audio device; the next beep opens it again
        press(["Up", "Return", "Return", "Down", "Return"])
        expect_picture(window, "settings", shots, work)
        press(["Escape", "Up", "Return"])
        clock = battle_clock(trace)
        log("battle clock " + clock)
        headless_run(args.headless, shots, "%s clock:%s enter %s enter shot:battle esc esc shot:credits"
                     % (menu_to_settings, clock, aim))
        time.sleep(0.3)
        press(["KP_Up"] * AIM_UPS + ["Right"] * AIM_RIGHTS, delay_ms=25)  # the keypad's arrows too
        press(["Return"])
        expect_picture(window, "battle", shots, work)
        press(["Escape", "Escape"])
        expect_picture(window, "credits", shots, work)
        end_with_a_key(game)
        log("ok: a key after the credits ends the game with status 0")
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
        copier.join(timeout=10)
        audio_file.close()
    # The disk driver says so each time the device opens.
    opened = open(game_log).read().count("You are using the SDL disk i/o audio driver")
    if opened < 2:
        fail("the audio device opened %d times: it never closed after a silence" % opened)
    log("ok: the audio device opened %d times" % opened)
    check_audio(audio)


if __name__ == "__main__":
    window_and_tool_main(__file__, session, TOOLS, timeout_s=170)
