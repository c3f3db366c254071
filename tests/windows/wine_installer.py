#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Installs the Windows game with its installer under Wine, plays it and uninstalls it, silently.

In a prefix of its own whose user is "Пётр" (as tests/windows/wine_window.py): `setup.exe /S`
must put the zip's files, byte for byte, into %LOCALAPPDATA%\\Programs\\bumbarabanovka, a
Start-menu shortcut that starts the installed game with its icon, and an entry in the list of
installed programs with the version; the installed game, started from where the shortcut points,
must show the very main menu the headless tool draws, and save a screenshot and its settings;
`uninstall.exe /S` must then leave nothing of the program (files, shortcut, entry) and keep the
settings and the screenshot. Standard library only. Exit 77 (skipped) when a tool is missing.
"""

import os
import re
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from x_game import (expect_picture, fail, find_window, fresh_work, headless_run, log, press,  # noqa: E402
                    window_and_tool_main)
from wine_window import USER, saved_screenshots, unix_path, windows_path, wine_env  # noqa: E402

TOOLS = ["xvfb-run", "xauth", "xdotool", "xwd", "wine", "wineserver", "winepath"]
LOCAL = "C:\\users\\%s\\AppData\\Local" % USER
ROAMING = "C:\\users\\%s\\AppData\\Roaming" % USER
INSTALLED = LOCAL + "\\Programs\\bumbarabanovka"
SHORTCUT = ROAMING + "\\Microsoft\\Windows\\Start Menu\\Programs\\Бумбарабановка II.lnk"
ENTRY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\bumbarabanovka"
PROGRAM = ["bumbarabanovka.exe", "bumbarabanovka-headless.exe", "README.txt", "LICENSE.txt"]


def shortcut_paths(data):
    """The target and the icon file of a shell link (.lnk): the target from its LinkInfo's local
    base path (Unicode where it has one, else in the ANSI code page: Wine writes only that), the
    icon from its string data."""
    if len(data) < 0x4C or struct.unpack_from("<I", data, 0)[0] != 0x4C:
        fail("the shortcut is no shell link")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & 0x1:  # HasLinkTargetIDList
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = None
    if flags & 0x2:  # HasLinkInfo
        size, header, info_flags, _, base = struct.unpack_from("<5I", data, at)
        if info_flags & 0x1:
            if header >= 0x24:
                unicode_base = struct.unpack_from("<I", data, at + 0x1C)[0]
                text = data[at + unicode_base:at + size].decode("utf-16-le")
            else:
                text = data[at + base:at + size].decode("cp1252", errors="replace")
            target = text.split("\0")[0]
        at += size
    icon = None
    wide = flags & 0x80
    for bit in (0x4, 0x8, 0x10, 0x20, 0x40):  # name, relative path, working folder, arguments, icon
        if flags & bit:
            count = struct.unpack_from("<H", data, at)[0]
            length = count * (2 if wide else 1)
            text = data[at + 2:at + 2 + length].decode("utf-16-le" if wide else "latin-1")
            at += 2 + length
            if bit == 0x40:
                icon = text.rstrip("\0")
    return target, icon


def registry_values(env, key, work):
    """The string values of a registry key as a dict, or None when there is no such key (from
    `reg export`, which writes UTF-16: `reg query` prints through the ANSI code page)."""
    exported = os.path.join(work, "entry.reg")
    result = subprocess.run(["wine", "reg", "export", key, windows_path(env, exported), "/y"], env=env,
                            capture_output=True, timeout=60)
    if result.returncode != 0:
        return None
    values = {}
    for line in open(exported, encoding="utf-16").read().splitlines():
        match = re.fullmatch(r'"((?:[^"\\]|\\.)*)"="((?:[^"\\]|\\.)*)"', line)
        if match:
            name, value = (re.sub(r"\\(.)", r"\1", part) for part in match.groups())
            values[name] = value
    return values


def files_under(root):
    return sorted(os.path.relpath(os.path.join(folder, name), root)
                  for folder, _, names in os.walk(root) for name in names)


def check_installed(env, work, stage, version):
    folder = unix_path(env, INSTALLED)
    found = files_under(folder) if os.path.isdir(folder) else []
    if found != sorted(PROGRAM + ["uninstall.exe"]):
        fail("%s holds %s" % (INSTALLED, found))
    for name in PROGRAM:
        if open(os.path.join(folder, name), "rb").read() != open(os.path.join(stage, name), "rb").read():
            fail("the installed %s is not the zip's" % name)
    log("ok: %s holds the zip's files and the uninstaller" % INSTALLED)
    link = unix_path(env, SHORTCUT)
    if not os.path.isfile(link):
        fail("no Start-menu shortcut %s" % SHORTCUT)
    target, icon = shortcut_paths(open(link, "rb").read())
    exe = INSTALLED + "\\bumbarabanovka.exe"
    # Where the link holds the path only in the ANSI code page, "Пётр" is "????" there.
    ansi = exe.encode("cp1252", errors="replace").decode("cp1252")
    if (target or "").lower() not in (exe.lower(), ansi.lower()) or (icon or "").lower() != exe.lower():
        fail("the shortcut starts %r with the icon %r, not the installed game" % (target, icon))
    log("ok: the Start-menu shortcut starts %s, with its icon" % target)
    entry = registry_values(env, ENTRY, work)
    if entry is None:
        fail("no entry %s" % ENTRY)
    wanted = {"DisplayName": "Бумбарабановка ||", "DisplayVersion": version,
              "UninstallString": '"%s\\uninstall.exe"' % INSTALLED, "InstallLocation": INSTALLED}
    wrong = {name: entry.get(name) for name, value in wanted.items() if entry.get(name) != value}
    if wrong:
        fail("the entry of the installed programs has %s, not %s" % (wrong, wanted))
    log("ok: the list of installed programs names it at version %s" % version)
    return unix_path(env, exe)


def play_installed(args, env, work, shots, game):
    """The main menu of the installed game; one screenshot; Esc and a key end it with status 0."""
    game_log = os.path.join(work, "game.log")
    process = subprocess.Popen(["wine", game, "--scale", "2"], cwd=work, env=env, stdout=subprocess.DEVNULL,
                               stderr=open(game_log, "w"))
    try:
        window = find_window(process, deadline_s=60)
        expect_picture(window, "menu", shots, work, timeout_s=30)
        press(["F12"])
        screenshot = unix_path(env, saved_screenshots(game_log, 1)[0])
        press(["Escape", "space"])
        if process.wait(timeout=30) != 0:
            fail("the installed game ended with status %d" % process.returncode)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    settings = unix_path(env, ROAMING + "\\bumbarabanovka\\bumbarabanovka.ini")
    if not os.path.isfile(settings) or not os.path.isfile(screenshot):
        fail("the installed game left no settings file or no screenshot")
    return [settings, screenshot]


def session(args):
    work = os.path.abspath(args.work)
    setup = os.path.abspath(args.game)
    stage = setup[:-len("-setup.exe")]  # the zip's folder beside it
    version = os.path.basename(stage).split("-")[1]  # bumbarabanovka-VERSION-win64
    shots = fresh_work(work)
    os.makedirs(os.path.join(work, "home"))
    # No menu entries of the host for what is installed in the prefix.
    env = dict(wine_env(work), WINEDLLOVERRIDES="winemenubuilder.exe=d")
    try:
        subprocess.run(["wineboot", "-i"], env=env, capture_output=True, timeout=120)
        subprocess.run(["wineserver", "-w"], env=env, timeout=120)
        drive = unix_path(env, "C:\\")
        before = set(files_under(drive))
        headless_run(args.headless, shots, "shot:menu")
        status = subprocess.run(["wine", setup, "/S"], env=env, capture_output=True, timeout=120).returncode
        subprocess.run(["wineserver", "-w"], env=env, timeout=120)
        if status != 0:
            fail("the silent install ended with status %d" % status)
        game = check_installed(env, work, stage, version)
        kept = play_installed(args, env, work, shots, game)
        log("ok: the installed game shows the exact main menu, saves a screenshot and its settings")
        uninstaller = unix_path(env, INSTALLED + "\\uninstall.exe")
        status = subprocess.run(["wine", uninstaller, "/S"], env=env, capture_output=True, timeout=120).returncode
        subprocess.run(["wineserver", "-w"], env=env, timeout=120)  # it runs on from a copy of itself
        if status != 0:
            fail("the silent uninstall ended with status %d" % status)
        if registry_values(env, ENTRY, work) is not None:
            fail("the entry of the installed programs is still there")
        # Wine's own files (its system folder) may change, and the folders of the player's settings
        # and screenshots are the player's; anything else new is the program's.
        players = tuple(os.path.relpath(os.path.dirname(path), drive) + os.sep for path in kept)
        new = set(files_under(drive)) - before
        left = [path for path in sorted(new) if not path.startswith(("windows" + os.sep,) + players)]
        if os.path.exists(unix_path(env, INSTALLED)):
            left.append(INSTALLED)
        if left or not all(os.path.isfile(path) for path in kept):
            fail("after the uninstall: left %s; kept %s" % (left, [os.path.isfile(path) for path in kept]))
        log("ok: the silent uninstall leaves nothing of the program and keeps the settings and the screenshot")
    finally:
        subprocess.run(["wineserver", "-k"], env=env, capture_output=True, timeout=60)


if __name__ == "__main__":
    window_and_tool_main(__file__, session, TOOLS, timeout_s=400, screen="1280x1024")
