#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Windows headless tool's Cyrillic on a console under Wine, as a person at one would read it.

Its report and its messages are UTF-8; a console shows what it is given in its own code page (437
or 866), where each Cyrillic letter would come out as two box-drawing characters. The tool runs on
a terminal of its own, so Wine gives it a console, and what the terminal shows (its cursor moves
and blanks left out) must hold the credits' text of the report and the Cyrillic path a message
names. Wine's prefix is the caller's (WINEPREFIX). Standard library only.
"""

import argparse
import os
import pty
import re
import select
import subprocess
import sys
import time

TIMEOUT_S = 120


def fail(message):
    print("wine_console: " + message, file=sys.stderr)
    sys.exit(1)


def on_console(command, cwd):
    """What a terminal shows of `command`'s standard output and errors: text without the escapes."""
    leader, follower = pty.openpty()
    process = subprocess.Popen(command, cwd=cwd, stdin=follower, stdout=follower, stderr=follower)
    os.close(follower)
    shown = b""
    end = time.monotonic() + TIMEOUT_S
    while time.monotonic() < end:
        ready, _, _ = select.select([leader], [], [], 1)
        if not ready:
            if process.poll() is not None:
                break
            continue
        try:
            piece = os.read(leader, 65536)
        except OSError:  # the terminal closed with the last program on it
            break
        if not piece:
            break
        shown += piece
    else:
        process.kill()
        fail("%s did not end in %d s" % (" ".join(command), TIMEOUT_S))
    process.wait()
    os.close(leader)
    return re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]|[\r\n ]", b"", shown).decode("utf-8", errors="replace")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--tool", required=True, help="bumbarabanovka-headless.exe")
    parser.add_argument("--work", required=True, help="a folder of the check's own")
    args = parser.parse_args()
    os.makedirs(os.path.join(args.work, "Пётр"), exist_ok=True)
    cases = [
        # The credits' text screen in the state report.
        (["run", "down down down down enter"], ["Бумбарабановка||", "Спасибо,чтоиграли!"]),
        # A message naming a file that is not there.
        (["run", "@Пётр/нет.script"], ["cannotreadthescriptПётр/нет.script(nosuchfile)"]),
    ]
    for arguments, expected in cases:
        shown = on_console(["wine", os.path.abspath(args.tool)] + arguments, args.work)
        for text in expected:
            if text not in shown:
                fail("the console of 'run %s' does not show %s (blanks left out): %s"
                     % (" ".join(arguments[1:]), text, shown[:2000]))
    print("wine_console: the tool's report and messages show their Cyrillic on a console", file=sys.stderr)


if __name__ == "__main__":
    main()
