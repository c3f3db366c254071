#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Records a battle played in the window and replays the recording headless and in the window.

Under a virtual X server the real executable runs with --record; keys go in with xdotool at
whatever the clock says: a menu walk, five shots with keys pressed during the flights and the
in-battle help page opened in a flight, the out-of-shells box, the credits. The recording, replayed
by `bumbarabanovka-headless run @FILE`, must end in the picture the window showed (taken with xwd)
at the out-of-shells box and at the credits, with the explosions the window's frame trace lists;
replayed in the window with --replay, the game must make the same explosions and end by itself.
Standard library only. Exit 77 (skipped) when a tool is missing.
"""

import json
import os
import shutil
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from x_game import (capture, end_with_a_key, fail, find_window, game_env, log, mismatches, press, read_png_rgb,  # noqa: E402
                    window_and_tool_main, write_ppm, xdotool)

TOOLS = ["xvfb-run", "xauth", "xdotool", "xwd"]
FLIGHT_S = 3.5  # the longest flight of these shots and its explosion, with room to spare


def settled_picture(window, timeout_s=15):
    """The window's picture once two captures half a second apart are the same."""
    end = time.monotonic() + timeout_s
    last = None
    while time.monotonic() < end:
        now = capture(window)
        if now is not None and now == last:
            return now
        last = now
        time.sleep(0.5)
    fail("the window never stood still")


def single(value):
    """A number as the game's single-precision real."""
    return struct.unpack("f", struct.pack("f", float(value)))[0]


def explosions_in_trace(path):
    return [tuple(single(v) for v in line.split()[1:]) for line in open(path) if line.startswith("explosion ")]


def headless(tool, work, script_path, name):
    """Runs a script file headless; its state report and, if it ends settled, its last picture."""
    script = open(script_path).read()
    shot_script = os.path.join(work, name + ".script")
    with open(shot_script, "w") as out:
        out.write(script + "\nshot:" + name + "\n")
    state = os.path.join(work, name + ".json")
    result = subprocess.run([tool, "run", "--shots", work, "--state", state, "@" + shot_script],
                            capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        fail("headless replay of %s failed (%d): %s" % (name, result.returncode, result.stderr.strip()))
    return json.load(open(state))


def expect_same_picture(window_rows, work, name):
    _, _, expected = read_png_rgb(os.path.join(work, name + ".png"))
    wrong = mismatches(window_rows, expected)
    if wrong:
        write_ppm(os.path.join(work, name + "-window.ppm"), window_rows)
        write_ppm(os.path.join(work, name + "-headless.ppm"), expected)
        fail("%s: %d pixels of the headless replay differ from the window" % (name, wrong))
    log("ok: the headless replay ends in the window's %s picture" % name)


def snapshot(path, copy):
    shutil.copyfile(path, copy)
    return copy


def play_battle(window):
    press(["Down", "Down", "Up", "Up"])
    press(["Return"])  # "Начать": the battle reads the clock now
    time.sleep(0.5)
    press(["Up"] * 45 + ["Right"] * 30, delay_ms=25)  # 45 degrees at 300: flights of a few seconds
    shots = [
        ([], ["Up", "Left", "Down"]),      # keys pressed during the flight
        (["Up"] * 8, []),
        (["Down"] * 15, ["Right", "Right"]),
        (["Left"] * 6, []),
    ]
    for number, (aim, in_flight) in enumerate(shots):
        if aim:
            press(aim, delay_ms=25)
        press(["Return"])
        if in_flight:
            time.sleep(0.5)
            press(in_flight, delay_ms=40)
        time.sleep(FLIGHT_S)
        if number == 1:
            # The help page from a flight: the shell is lost, its shot is not counted.
            press(["Return"])
            time.sleep(0.4)
            press(["F1"])
            time.sleep(1.0)
            press(["Escape"])
            time.sleep(1.0)
    press(["Up"] * 4, delay_ms=25)
    press(["Return"])  # the fifth shell
    time.sleep(FLIGHT_S)


def session(args):
    work = args.work
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    recording = os.path.join(work, "battle.script")
    trace = os.path.join(work, "trace.txt")
    env = game_env(work, audio="dummy", trace=trace)
    game = subprocess.Popen([args.game, "--scale", "2", "--record", recording], cwd=work, env=env,
                            stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "game.log"), "w"))
    try:
        window = find_window(game)
        settled_picture(window)
        play_battle(window)
        box = settled_picture(window)  # the out-of-shells box over the battlefield
        at_box = snapshot(recording, os.path.join(work, "at_box.script"))
        press(["Return"])
        time.sleep(0.5)
        press(["Escape"])
        credits = settled_picture(window)
        at_credits = snapshot(recording, os.path.join(work, "at_credits.script"))
        end_with_a_key(game, "the recorded game")
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
    text = open(recording).read()
    if not text.startswith("# bumbarabanovka ") or "clock:" not in text:
        fail("the recording lacks its first line or the battle's clock: %r" % text[:200])
    window_blasts = explosions_in_trace(trace)
    log("recorded %d lines, %d explosions in the window" % (text.count("\n"), len(window_blasts)))
    if len(window_blasts) != 5:
        fail("the window's battle made %d explosions, not 5" % len(window_blasts))

    box_state = headless(args.headless, work, at_box, "box")
    expect_same_picture(box, work, "box")
    if box_state["screen"] != "out_of_shells":
        fail("the replay stands at %s, not the out-of-shells box" % box_state["screen"])
    headless(args.headless, work, at_credits, "credits")
    expect_same_picture(credits, work, "credits")

    result = subprocess.run([args.headless, "run", "@" + recording], capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        fail("headless replay of the whole recording failed (%d): %s" % (result.returncode, result.stderr))
    final = json.loads(result.stdout)
    blasts = [tuple(single(b[k]) for k in ("x", "y", "radius")) for b in final["explosions"]]
    if blasts != window_blasts or final["exit_status"] != 0:
        fail("the headless replay made %s (exit %s), the window %s" % (blasts, final["exit_status"], window_blasts))
    log("ok: the headless replay makes the window's explosions %s and ends the game with status 0" % blasts)

    # The same recording in the window: it plays by itself to the end of the game, whatever keys
    # the viewer does not take are pressed meanwhile.
    replay_trace = os.path.join(work, "replay-trace.txt")
    env["BUMBA_TRACE_FRAMES"] = replay_trace
    replay = subprocess.Popen([args.game, "--scale", "1", "--replay", recording], cwd=work, env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    replay_start = time.monotonic()
    try:
        find_window(replay)
        time.sleep(1.0)
        press(["a", "Return", "F1", "Tab", "Insert"])
        status = replay.wait(timeout=120)
        replay_s = time.monotonic() - replay_start
    finally:
        if replay.poll() is None:
            replay.kill()
            replay.wait()
    said = replay.stderr.read()
    if status != 0:
        fail("the window's replay ended with status %d: %s" % (status, said))
    if explosions_in_trace(replay_trace) != window_blasts:
        fail("the window's replay made %s" % explosions_in_trace(replay_trace))
    marks = [float(line.split("# at ")[1].split()[0]) for line in text.splitlines() if "# at " in line]
    if not marks or replay_s < marks[-1]:
        fail("the window's replay took %.1f s, the recording's last key came at %s s" % (replay_s, marks[-1:]))
    # Before it played, the window said how long it would take: the last key's time.
    told = "bumbarabanovka: replaying %s (" % recording
    length = said.split(told)[1].split(")")[0] if told in said else ""
    seconds = int(marks[-1] + 0.5)  # to the nearest second, a half up
    if length != ("%d min %02d s" % (seconds // 60, seconds % 60) if seconds >= 60 else "%d s" % seconds):
        fail("the window's replay of a recording whose last key came at %.3f s said %r" % (marks[-1], said))
    log("ok: replayed in the window, keys pressed meanwhile ignored, the game makes the same explosions "
        "and ends by itself after %.1f s (the last key came %.1f s into the recording)" % (replay_s, marks[-1]))

    # Esc twice stops a replay: from there the keys play. Esc goes back from any screen to the
    # credits, and one key more ends the game long before the replay would have.
    stopped = subprocess.Popen([args.game, "--scale", "1", "--replay", recording], cwd=work, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        find_window(stopped)
        time.sleep(1.0)
        press(["Escape", "Escape"])
        started = time.monotonic()
        for _ in range(6):
            if stopped.poll() is not None:
                break
            xdotool("key", "Escape")
            time.sleep(0.5)
        status = stopped.wait(timeout=10)
    finally:
        if stopped.poll() is None:
            stopped.kill()
            stopped.wait()
    err = stopped.stderr.read()
    if status != 0 or "replay stopped" not in err:
        fail("Esc twice in a replay: status %d, stderr %r" % (status, err))
    log("ok: Esc twice stops a replay; the keys then ended the game %.1f s later" % (time.monotonic() - started))


if __name__ == "__main__":
    window_and_tool_main(__file__, session, TOOLS, timeout_s=290)
