#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The windowed game as a desktop program, under a virtual X server of 1280 x 1024 with a small
window manager (evilwm), the sound on (the disk audio driver, which plays at the real rate).

- --scale 16 gives a window inside the screen and one warning on stderr; the window has an icon
  (_NET_WM_ICON) and a legacy WM_NAME that reads as the title.
- F12 writes a compressed PNG with the exact headless picture and a 5:6 pHYs chunk under
  $XDG_PICTURES_DIR/bumbarabanovka/, and the title says so, for about two seconds.
- Keypad 8 with Num Lock on raises the gun as the headless Up does.
- Pause during a flight: the picture stands still for a second and the title says "paused";
  pressed again, the flight goes on and the shell lands where the headless game puts it.
- The window's place and size come back after a restart, and so does fullscreen.
- F11 goes fullscreen and back.
- Holding Down on the change-log pages for 3 s, told from the frame trace (not from the time the
  machine took): the server repeats the key faster than the game turns pages, the pages keep to
  their beeps (at most one a beep: no beep falls behind), and after the last key event at most one
  page turns (the pages do not run on behind the key).
- --volume 50 plays at half the level, --volume 0 opens no audio device.
- A broken settings file is passed over with one warning and left as it is;
  pause_when_inactive=1 pauses the game while another window has the focus.

Standard library only. Exit 77 (skipped) when a tool is missing.
"""

import array
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from x_game import (BEEP_GAP_TICKS, MOVE_BEEP, TONE_TICK_S, battle_clock, capture, expect_picture,  # noqa: E402
                    fail, find_window, fresh_work, headless_run, game_env, log, mismatches, png_chunks,
                    pointer_visible, press, read_png_rgb, window_and_tool_main, xdotool)

TOOLS = ["xvfb-run", "xauth", "xdotool", "xwd", "xprop", "xwininfo", "evilwm", "xlogo"]
SCREEN_W, SCREEN_H = 1280, 1024
GAME_NAME = "Бумбарабановка ||"
TONE_AMPLITUDE = 0.19952623  # the full level of a tone, -14 dBFS


class Game:
    """One run of the windowed game with the test's own settings and pictures folders."""

    def __init__(self, args, work, run, *options):
        self.trace = os.path.join(work, "trace-%d.txt" % run)
        self.stderr_path = os.path.join(work, "game-%d.log" % run)
        # The disk driver starts its file afresh each time the device opens: through a pipe the
        # whole session's sound is kept.
        env = game_env(work, audio="disk", audio_file="/dev/stdout", trace=self.trace)
        self.process = subprocess.Popen([args.game, *options], cwd=work, env=env, stdout=subprocess.PIPE,
                                        stderr=open(self.stderr_path, "w"))
        self.audio = bytearray()
        self.copier = threading.Thread(target=self._keep_audio)
        self.copier.start()
        self.window = find_window(self.process)

    def _keep_audio(self):
        for block in iter(lambda: self.process.stdout.read1(65536), b""):
            self.audio.extend(block)

    def peak(self):
        """The loudest sample played so far."""
        samples = array.array("f")
        samples.frombytes(bytes(self.audio[:len(self.audio) // 4 * 4]))
        return max((abs(s) for s in samples), default=0.0)

    def stderr_lines(self):
        return [line for line in open(self.stderr_path).read().splitlines()
                if line.strip() and not line.startswith("CRITICAL:")]  # the disk driver's own notes

    def end(self):
        """Esc to the credits, a key to leave: the game ends with status 0 (and saves its file)."""
        press(["Escape"])
        time.sleep(0.3)
        press(["space"])
        try:
            status = self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            fail("the game did not end after the credits")
        if status != 0:
            fail("the game ended with status %d" % status)
        self.copier.join(timeout=10)

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.copier.join(timeout=10)


def prop(window, name):
    result = subprocess.run(["xprop", "-id", window, name], capture_output=True, text=True, timeout=10,
                            env=dict(os.environ, LC_ALL="C.UTF-8"))
    return result.stdout.strip()


def title(window):
    return prop(window, "_NET_WM_NAME")


def geometry(window):
    """The window's inside: x, y on the screen, width, height."""
    out = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True, timeout=10).stdout
    values = {}
    for line in out.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
            int(values["Width"]), int(values["Height"]))


def wait_for(what, check, timeout_s=5, step_s=0.05):
    end = time.monotonic() + timeout_s
    while time.monotonic() < end:
        value = check()
        if value:
            return value
        time.sleep(step_s)
    fail("waited %g s in vain for %s" % (timeout_s, what))


def still_picture(window, settle_s=0.4):
    """The picture once it has stood still for `settle_s`."""
    last, since = None, time.monotonic()
    end = time.monotonic() + 10
    while time.monotonic() < end:
        now = capture(window)
        if now is not None and now == last:
            if time.monotonic() - since >= settle_s:
                return now
        else:
            last, since = now, time.monotonic()
        time.sleep(0.05)
    fail("the picture never stood still")


# --- the sessions ----------------------------------------------------------------------------

def first_run(args, work, shots):
    """--scale 16, the icon and names, F12, keypad 8 with Num Lock, Pause in flight; the window is
    moved and resized before the end. Returns where it was left."""
    game = Game(args, work, 1, "--scale", "16")
    try:
        window = game.window
        x, y, w, h = geometry(window)
        if not (x >= 0 and y >= 0 and x + w <= SCREEN_W and y + h <= SCREEN_H and (w, h) == (960, 720)):
            fail("--scale 16 opened %dx%d at %d,%d: not the scale-3 window inside the screen" % (w, h, x, y))
        warnings = [line for line in game.stderr_lines() if "--scale 16" in line]
        if len(warnings) != 1 or "--scale 3" not in warnings[0]:
            fail("expected one warning about --scale 16, got %r" % game.stderr_lines())
        log("ok: --scale 16 on %dx%d opens %dx%d at %d,%d; %r" % (SCREEN_W, SCREEN_H, w, h, x, y, warnings[0]))

        icon = prop(window, "_NET_WM_ICON")
        if not icon.startswith("_NET_WM_ICON(CARDINAL)") or "Icon (64 x 64)" not in icon:
            fail("no 64 x 64 window icon: %r" % icon[:80])
        wm_name = prop(window, "WM_NAME")
        if wm_name != 'WM_NAME(COMPOUND_TEXT) = "%s"' % GAME_NAME:
            fail("WM_NAME reads %r" % wm_name)
        log("ok: _NET_WM_ICON of 64 x 64; %s" % wm_name)

        # F12 on the main menu.
        expect_picture(window, "menu", shots, work)
        press(["F12"])
        shot = os.path.join(work, "pictures", "bumbarabanovka", "bumbarabanovka-001.png")
        wait_for("the screenshot " + shot, lambda: os.path.exists(shot))
        shown = wait_for("the title to tell of the screenshot",
                         lambda: "screenshot saved: bumbarabanovka-001.png" in title(window) and title(window))
        saved_at = time.monotonic()
        check_screenshot(shot, os.path.join(shots, "menu.png"))
        log("ok: title %s" % shown)
        wait_for("the title to lose the notice", lambda: title(window).endswith('= "%s"' % GAME_NAME), timeout_s=4)
        log("ok: the notice went after %.1f s" % (time.monotonic() - saved_at))

        # Keypad 8 with Num Lock on, in a battle.
        press(["Num_Lock"])
        press(["Return"])
        clock = battle_clock(game.trace)
        ups = 8
        headless_run(args.headless, shots, "clock:%s enter %s shot:aimed enter shot:landed" % (clock, " ".join(["up"] * ups)))
        time.sleep(0.3)
        press(["KP_8"] * ups, delay_ms=40)
        expect_picture(window, "aimed", shots, work)
        press(["Num_Lock"])
        aimed = capture(window)
        log("ok: keypad 8 with Num Lock on raised the gun as Up does")

        # Pause during the flight.
        press(["Return"])
        time.sleep(0.5)
        press(["Pause"])
        wait_for("the title to say paused", lambda: ("paused - " + GAME_NAME) in title(window))
        frozen = capture(window)
        time.sleep(1.0)
        later = capture(window)
        if mismatches(frozen, aimed) == 0:
            fail("the shell had not left when Pause was pressed")
        if later != frozen:
            fail("the picture changed while paused (%d pixels)" % mismatches(later, frozen, 0))
        log("ok: paused in flight, the picture stood still for 1 s")
        press(["Pause"])
        wait_for("the title to lose paused", lambda: "paused" not in title(window))
        expect_picture(window, "landed", shots, work)
        log("ok: after the pause the shell landed where the headless game puts it")
        press(["Escape"])  # the battle's end: back to the main menu
        time.sleep(0.5)

        # Leave the window somewhere else, at another size.
        xdotool("windowsize", "--sync", window, "800", "600")
        xdotool("windowmove", "--sync", window, "150", "90")
        time.sleep(0.5)
        left = geometry(window)
        log("left the window at %d,%d, %dx%d" % left)
        game.end()
        return left
    finally:
        game.kill()


def check_screenshot(path, headless_path):
    _, _, rows = read_png_rgb(path)
    _, _, expected = read_png_rgb(headless_path)
    if len(rows) != 200 or len(rows[0]) != 320 or rows != expected:
        fail("the screenshot is not the headless picture")
    chunks = dict(png_chunks(path))
    phys = chunks.get(b"pHYs")
    if phys is None:
        fail("the screenshot has no pHYs chunk")
    # Pixels per unit across and down: a pixel 5 wide and 6 tall is 6 : 5 of them.
    across, down = int.from_bytes(phys[0:4], "big"), int.from_bytes(phys[4:8], "big")
    if across * 5 != down * 6:
        fail("pHYs has %d:%d pixels per unit, not those of the 5:6 pixel" % (across, down))
    idat = sum(len(body) for kind, body in png_chunks(path) if kind == b"IDAT")
    if idat * 4 > 320 * 200:
        fail("the screenshot's pixels are hardly compressed (%d bytes)" % idat)
    log("ok: screenshot is the exact headless picture, pHYs %d:%d per unit, %d bytes of pixels" % (across, down, idat))


def second_run(args, work, left):
    """The window comes back where and as large as it was left; F11 toggles fullscreen."""
    game = Game(args, work, 2)
    try:
        came = geometry(game.window)
        if came != left:
            fail("the window came back at %d,%d, %dx%d, not where it was left (%d,%d, %dx%d)" % (came + left))
        log("ok: after a restart the window is back at %d,%d, %dx%d" % came)
        check_pointer(game.window, left)
        press(["F11"])
        wait_for("fullscreen", lambda: geometry(game.window) == (0, 0, SCREEN_W, SCREEN_H))
        xdotool("mousemove", "640", "512")
        time.sleep(0.3)
        if pointer_visible():
            fail("the pointer shows in fullscreen")
        press(["F11"])
        wait_for("the window again", lambda: geometry(game.window) == left)
        log("ok: F11 went fullscreen and back; no pointer in fullscreen")
        press(["F11"])  # and ends in fullscreen
        wait_for("fullscreen", lambda: geometry(game.window) == (0, 0, SCREEN_W, SCREEN_H))
        game.end()
    finally:
        game.kill()


def check_pointer(window, at):
    """Over the window the pointer shows while it moves and hides after two seconds still."""
    if pointer_visible() is None:
        log("pointer not checked: no XFixes")
        return
    x, y, w, h = at
    xdotool("mousemove", str(x + w // 2), str(y + h // 2))
    xdotool("mousemove_relative", "5", "5")
    wait_for("the pointer to show over the window", lambda: pointer_visible(), timeout_s=2)
    moved = time.monotonic()
    wait_for("the pointer to hide", lambda: not pointer_visible(), timeout_s=4)
    still_s = time.monotonic() - moved
    if still_s < 1.8:
        fail("the pointer hid after %.1f s, not two" % still_s)
    xdotool("mousemove_relative", "--", "-5", "-5")
    wait_for("the pointer to show again", lambda: pointer_visible(), timeout_s=2)
    log("ok: the pointer hid %.1f s after it stopped over the window, and came back when moved" % still_s)


def trace_times(trace, kind):
    """The monotonic times (ns) of the trace's lines of `kind` ("key", "show")."""
    return [int(line.split()[1]) for line in open(trace) if line.startswith(kind + " ")]


def check_held_key(game, held_from_ns, held_to_ns):
    """Holding Down from `held_from_ns` on, and keys again only at `held_to_ns`: told from the frame
    trace, whatever the machine's load did to the timing. Every repeat the game took turns a page
    with its beep, and the window passes a repeat on only when nothing waits, so the pages keep to
    the beeps (at most one a beep) and after the last key event at most the one page of a key
    taken just before it shows."""
    keys = [t for t in trace_times(game.trace, "key") if held_from_ns <= t < held_to_ns]
    shows = [t for t in trace_times(game.trace, "show") if held_from_ns <= t < held_to_ns]
    if len(keys) < 2:
        fail("%d key events while Down was held: the server did not repeat the key" % len(keys))
    held_s = (keys[-1] - keys[0]) / 1e9
    during = sum(1 for t in shows if t <= keys[-1])
    after = len(shows) - during
    if during == 0:
        fail("holding Down turned no page")
    if after > 1:
        fail("%d pages after the last key event: the pages ran on after Down was released" % after)
    beep_s = (MOVE_BEEP[1] + BEEP_GAP_TICKS) * TONE_TICK_S
    most = 2 + int(held_s / beep_s)  # the press, one a beep after it, and one taken as a beep began
    if during > most:
        fail("%d pages in %.2f s of repeats: more than one a beep (%d at most), the beeps fell behind"
             % (during, held_s, most))
    if len(keys) <= len(shows):
        fail("%d key events, %d pages: the repeats came no faster than the game turns pages, so nothing "
             "here shows the rule" % (len(keys), len(shows)))
    log("ok: %d key events in %.2f s turned %d pages (%d at most, one a %.0f ms beep), and %d after the last"
        % (len(keys), held_s, during, most, beep_s * 1000, after))


def held_key(args, work, left):
    """Holding Down on the change-log pages for 3 s, with the sound on at half the level."""
    game = Game(args, work, 3, "--volume", "50")
    try:
        window = game.window
        wait_for("the fullscreen it was left in", lambda: geometry(window) == (0, 0, SCREEN_W, SCREEN_H))
        press(["F11"])

        def near_left():  # the window manager may put it a border's width off
            x, y, w, h = geometry(window)
            return (w, h) == left[2:] and abs(x - left[0]) <= 2 and abs(y - left[1]) <= 2 and (x, y)
        back = wait_for("the window it had before", near_left)
        log("ok: the game came back fullscreen, and F11 gave the window it had before (at %d,%d)" % back)
        still_picture(window)
        press(["Down", "Down", "Down", "Return"], delay_ms=150)
        first_page = still_picture(window)
        held_from_ns = time.monotonic_ns()  # the clock of the frame trace
        xdotool("keydown", "Down")
        time.sleep(3.0)
        xdotool("keyup", "Down")
        last_page = still_picture(window, settle_s=1.0)
        check_held_key(game, held_from_ns, time.monotonic_ns())
        if last_page == first_page:
            fail("holding Down turned no page on the screen")
        press(["Escape"])
        time.sleep(0.3)
        game.end()
        half = TONE_AMPLITUDE / 2
        if not half * 0.99 <= game.peak() <= half * 1.01:
            fail("--volume 50 played at a peak of %.4f, not %.4f" % (game.peak(), half))
        log("ok: --volume 50 peaks at %.4f (full level %.4f)" % (game.peak(), TONE_AMPLITUDE))
    finally:
        game.kill()


def settings_file(work):
    return os.path.join(work, "config", "bumbarabanovka", "bumbarabanovka.ini")


def silent(args, work):
    """--volume 0 plays nothing: no audio device is even opened. A broken settings file is passed
    over with one warning and left as it was."""
    broken = "volume=loud\nwindow_x=150\n"
    with open(settings_file(work), "w") as out:
        out.write(broken)
    game = Game(args, work, 4, "--volume", "0")
    try:
        still_picture(game.window)
        press(["Down", "Up"], delay_ms=150)
        time.sleep(0.5)
        game.end()
        if game.audio:
            fail("--volume 0 played %d bytes of audio" % len(game.audio))
        log("ok: --volume 0 opened no audio device")
        warnings = [line for line in game.stderr_lines() if "is broken" in line]
        if len(warnings) != 1 or "line 1" not in warnings[0]:
            fail("expected one warning about the broken settings file, got %r" % game.stderr_lines())
        if open(settings_file(work)).read() != broken:
            fail("the broken settings file was written over")
        log("ok: %r; the file was left as it was" % warnings[0])
    finally:
        game.kill()


def inactive(args, work):
    """With pause_when_inactive=1 the game pauses while another window has the focus."""
    with open(settings_file(work), "w") as out:
        out.write("pause_when_inactive=1\n")
    game = Game(args, work, 5)
    other = subprocess.Popen(["xlogo"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        other_window = wait_for("the other window", lambda: xdotool(
            "search", "--onlyvisible", "--class", "xlogo").stdout.split(), timeout_s=10)[-1]
        xdotool("windowfocus", "--sync", other_window)
        wait_for("the title to say paused", lambda: ("paused - " + GAME_NAME) in title(game.window))
        xdotool("windowfocus", "--sync", game.window)
        wait_for("the title to lose paused", lambda: "paused" not in title(game.window))
        log("ok: pause_when_inactive=1 paused while another window had the focus")
        game.end()
    finally:
        other.kill()
        other.wait()
        game.kill()


def session(args):
    work = args.work
    shots = fresh_work(work)
    headless_run(args.headless, shots, "shot:menu")
    wm = subprocess.Popen(["evilwm", "-fn", "fixed"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(0.3)
        left = first_run(args, work, shots)
        second_run(args, work, left)
        held_key(args, work, left)
        silent(args, work)
        inactive(args, work)
    finally:
        wm.kill()
        wm.wait()


def main():
    window_and_tool_main(__file__, session, TOOLS, timeout_s=170, screen="%dx%d" % (SCREEN_W, SCREEN_H))


if __name__ == "__main__":
    main()
