#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Plays the Windows game under Wine in a virtual X server as a person would.

Wine gets a prefix of its own whose user is "Пётр", so the user folder, %APPDATA% and the Pictures
folder are outside any ANSI code page; HOME is a folder of the test's, so nothing reaches the real
one. The main menu must show the very picture the headless tool makes; two F12 presses must give
two screenshot files (the second never over the first), the first the main menu itself; a battle
played by keys must show the headless battle after its shot; Esc, Esc shows the credits and a key
then ends the game with status 0, and the settings file is then in %APPDATA%\\bumbarabanovka.
The session is recorded into a file of a Cyrillic name: replayed by the native headless tool it
ends in the very state the headless game reaches by the same keys, and a second --record to it is
refused while the file stays as it was. Its standard output, sent to a file, holds what the game
showed in words (--describe), in UTF-8: lines the native tool's run --describe prints for the same
keys, its last line last. Standard library only. Exit 77 (skipped) when a tool is missing.
"""

import contextlib
import json
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from x_game import (battle_clock, described_lines, expect_picture, fail, find_window, fresh_work,  # noqa: E402
                    headless_run, log, press, read_png_rgb, said_within, window_and_tool_main)

TOOLS = ["xvfb-run", "xauth", "xdotool", "xwd", "wine", "wineserver", "winepath"]
USER = "Пётр"
AIM_UPS = 30
AIM_RIGHTS = 20


def wine_env(work):
    env = dict(os.environ, WINEPREFIX=os.path.join(work, "prefix"), WINEDEBUG="-all", USER=USER, LOGNAME=USER,
               HOME=os.path.join(work, "home"), LANG="C.UTF-8", BUMBA_TRACE_FRAMES=os.path.join(work, "trace.txt"))
    for variable in ("XDG_CONFIG_HOME", "XDG_PICTURES_DIR", "XDG_DATA_HOME"):
        env.pop(variable, None)
    return env


def unix_path(env, windows_path):
    result = subprocess.run(["winepath", "-u", windows_path], env=env, capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        fail("winepath -u %s: %s" % (windows_path, result.stderr.strip()))
    return result.stdout.strip()


def saved_screenshots(game_log, count, timeout_s=10):
    """The Windows paths of the screenshots the game says it saved, once there are `count`."""
    end = time.monotonic() + timeout_s
    paths = []
    while time.monotonic() < end:
        paths = re.findall(r"screenshot saved: (.*\.png)", open(game_log, encoding="utf-8", errors="replace").read())
        if len(paths) >= count:
            return paths
        time.sleep(0.1)
    fail("the game said it saved %d screenshots, not %d: %s" % (len(paths), count, open(game_log).read()))


def check_screenshots(env, game_log, shots):
    windows_paths = saved_screenshots(game_log, 2)
    log("screenshots: " + ", ".join(windows_paths))
    if len(set(windows_paths)) != 2 or not all(p.endswith(("-001.png", "-002.png")) for p in windows_paths):
        fail("two F12 presses must give two files, -001 and -002: %s" % windows_paths)
    if "\\%s\\" % USER not in windows_paths[0]:
        fail("the screenshot is not in the user's Pictures folder: %s" % windows_paths[0])
    _, _, expected = read_png_rgb(os.path.join(shots, "menu.png"))
    for path in windows_paths:
        width, height, pixels = read_png_rgb(unix_path(env, path))
        if (width, height, pixels) != (320, 200, expected):
            fail("%s is not the main menu's 320 x 200 picture" % path)
    log("ok: two F12 presses gave two files, each the exact main menu")


def check_settings(env):
    app_data = "C:\\users\\%s\\AppData\\Roaming" % USER
    path = unix_path(env, app_data + "\\bumbarabanovka\\bumbarabanovka.ini")
    if not os.path.isfile(path):
        fail("no settings file in %%APPDATA%%\\bumbarabanovka (%s)" % path)
    text = open(path, encoding="utf-8").read()
    if "window_width=960" not in text or "window_height=720" not in text:
        fail("the settings file does not hold the 960 x 720 window:\n" + text)
    log("ok: the settings are in %s\\bumbarabanovka\\bumbarabanovka.ini" % app_data)


def windows_path(env, path):
    result = subprocess.run(["winepath", "-w", path], env=env, capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        fail("winepath -w %s: %s" % (path, result.stderr.strip()))
    return result.stdout.strip()


def headless_state(tool, script, shots):
    result = subprocess.run([tool, "run", "--shots", shots, script], capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        fail("headless run of %s failed (%d): %s" % (script, result.returncode, result.stderr.strip()))
    return json.loads(result.stdout)


def check_recording(env, args, recording, keys_script):
    shots = os.path.join(os.path.dirname(recording), "replayed")
    os.makedirs(shots, exist_ok=True)
    replayed = headless_state(args.headless, "@" + recording, shots)
    expected = headless_state(args.headless, keys_script, shots)
    if replayed != expected:
        fail("the Windows recording replays natively to another state:\n%s\nnot\n%s" % (replayed, expected))
    log("ok: the recording made under Windows replays natively to the same state (%d explosions)"
        % len(replayed["explosions"]))
    before = open(recording, "rb").read()
    again = subprocess.run(["wine", args.game, "--record", windows_path(env, recording)], env=env,
                           capture_output=True, timeout=120)
    if again.returncode == 0 or open(recording, "rb").read() != before:
        fail("a second --record over the recording was not refused (status %d)" % again.returncode)
    log("ok: a second --record over it is refused (status %d) and the file is as it was" % again.returncode)


def check_said(args, said, keys):
    lines = open(said, "rb").read().decode("utf-8").splitlines()
    given = described_lines(args.headless, keys)
    if not said_within(lines, given) or not lines[0].startswith("Главное меню"):
        fail("--describe under Windows said %r, not lines of %r" % (lines, given))
    log("ok: --describe wrote %d of the native tool's %d lines in UTF-8, the last one last"
        % (len(lines), len(given)))


def play(args, env, work, shots, recording):
    """The session in the window; the headless script of its keys."""
    game_log = os.path.join(work, "game.log")
    said = os.path.join(work, "said.txt")
    game = subprocess.Popen(["wine", args.game, "--scale", "3", "--describe", "--record",
                             windows_path(env, recording)],
                            cwd=work, env=env, stdout=open(said, "wb"), stderr=open(game_log, "w"))
    try:
        window = find_window(game, deadline_s=60)
        expect_picture(window, "menu", shots, work, timeout_s=30)
        press(["F12"])
        saved_screenshots(game_log, 1)
        press(["F12"])
        check_screenshots(env, game_log, shots)
        press(["Return"])
        clock = battle_clock(env["BUMBA_TRACE_FRAMES"])
        log("battle clock " + clock)
        aim = " ".join(["up"] * AIM_UPS + ["right"] * AIM_RIGHTS)
        keys = "clock:%s enter %s enter shot:battle esc esc shot:credits" % (clock, aim)
        headless_run(args.headless, shots, keys)
        time.sleep(0.3)
        press(["Up"] * AIM_UPS + ["Right"] * AIM_RIGHTS, delay_ms=40)
        press(["Return"])
        expect_picture(window, "battle", shots, work, timeout_s=30)
        press(["Escape", "Escape"])
        expect_picture(window, "credits", shots, work)
        press(["space"])
        status = game.wait(timeout=30)
        if status != 0:
            fail("the game ended with status %d after the credits" % status)
        log("ok: a key after the credits ends the game with status 0")
        check_said(args, said, keys + " char:32")
        return keys + " char:32"
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()


@contextlib.contextmanager
def wine_session(args):
    """A fresh work folder and Wine prefix (wine_env) for a session of the game: yields the folder,
    the environment and the folder of the headless pictures; the prefix's server ends with it."""
    work = os.path.abspath(args.work)
    args.game = os.path.abspath(args.game)
    args.headless = os.path.abspath(args.headless)
    shots = fresh_work(work)
    os.makedirs(os.path.join(work, "home"))
    env = wine_env(work)
    try:
        subprocess.run(["wineboot", "-i"], env=env, capture_output=True, timeout=120)
        yield work, env, shots
    finally:
        subprocess.run(["wineserver", "-k"], env=env, capture_output=True, timeout=60)


def session(args):
    with wine_session(args) as (work, env, shots):
        headless_run(args.headless, shots, "shot:menu")
        recording = os.path.join(work, "запись.script")
        keys = play(args, env, work, shots, recording)
        check_settings(env)
        check_recording(env, args, recording, keys)


if __name__ == "__main__":
    window_and_tool_main(__file__, session, TOOLS, timeout_s=400, screen="1280x1024")
