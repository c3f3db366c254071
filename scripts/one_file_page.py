#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the single-file page as one HTML file: the index.html of a single-file build (whose
script carries the WebAssembly inside it) with that script put inline in place of its <script src>,
and after it what a served page fetches when first asked (the recording's dialog with the replay's
timeline, later.js, and the recorder of Save video, video.js), and the tab's icon inline in place
of the empty one the page starts with.
    scripts/one_file_page.py WEB-SINGLE-FOLDER OUT.html"""

import base64
import os
import sys

TAG = '<script async src="bumbarabanovka.js"></script>'
ICON = '<link rel="icon" href="data:," type="image/png">'
ICON_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "platform", "web", "icons",
                         "favicon-32.png")


def main():
    folder, out = sys.argv[1], sys.argv[2]
    page = open(os.path.join(folder, "index.html"), encoding="utf-8").read()
    script = open(os.path.join(folder, "bumbarabanovka.js"), encoding="utf-8").read()
    later = [open(os.path.join(folder, name), encoding="utf-8").read() for name in ("later.js", "video.js")]
    if page.count(TAG) != 1:
        sys.exit("one_file_page.py: index.html does not load its script by %s once" % TAG)
    if any("</script" in text.lower() for text in [script] + later):
        sys.exit("one_file_page.py: a script holds </script and cannot stand inline")
    if page.count(ICON) != 1:
        sys.exit("one_file_page.py: index.html does not start with the empty icon %s once" % ICON)
    with open(ICON_FILE, "rb") as file:
        icon = base64.b64encode(file.read()).decode("ascii")
    # The script ran last and after the page was parsed; inline at the same place it does the same.
    temporary = out + ".part"
    with open(temporary, "w", encoding="utf-8") as file:
        page = page.replace(ICON, ICON.replace("data:,", "data:image/png;base64," + icon))
        inline = "".join("<script>\n" + text + "\n</script>\n" for text in [script] + later)
        file.write(page.replace(TAG, inline.rstrip("\n")))
    os.replace(temporary, out)


if __name__ == "__main__":
    main()
