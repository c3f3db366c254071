#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures everything on this machine in one run and prints the table of docs/benchmarks.md: the
# services' micro-benchmarks, a whole headless battle, and the windowed game's figures, each
# beside what it is compared with.
#
#     bash bench/report.sh            # builds Release in build/bench, then measures (a minute or two)
#
# Needs what `bash scripts/install-deps.sh --test` installs (Google Benchmark, Xvfb, xdotool,
# emscripten, Chromium). Where Wine is, it also builds the Windows game (scripts/windows.sh) and
# times its start beside a bare SDL window built the same way (bench/wine_start_bench.py).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUMBA_WITH_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target bumba_bench bumba_bare_window bumbarabanovka bumbarabanovka-headless \
  >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "running the micro-benchmarks and the headless battle..." >&2
"$build/bench/bumba_bench" --benchmark_format=json --benchmark_out="$work/bench.json" \
  --benchmark_min_time=0.5 >/dev/null
echo "running the windowed game and a bare SDL window under Xvfb (a few minutes)..." >&2
python3 bench/sdl_bench.py --game "$build/src/platform/sdl/bumbarabanovka" --bare "$build/bench/bumba_bare_window" \
  >"$work/sdl.md"

echo "building the web page (emscripten) and measuring it in headless Chromium..." >&2
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build/web-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/web-bench -j "$(nproc)" --target bumbarabanovka >/dev/null
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
node tests/web/page_bench.mjs --site build/web-bench/web --loads 9 --tool "$build/bumbarabanovka-headless" >"$work/web.json"

echo '{}' >"$work/wine.json"
if command -v wine >/dev/null; then
  echo "building the Windows game and timing its start under Wine beside a bare SDL window..." >&2
  bash scripts/windows.sh >"$work/windows.log" 2>&1 || { tail -20 "$work/windows.log" >&2; exit 1; }
  nice -n -15 python3 bench/wine_start_bench.py --game build/windows/src/platform/sdl/bumbarabanovka.exe \
    --bare build/windows/bench/bumba_bare_window.exe --runs 15 >"$work/wine.json"
fi

python3 - "$work/bench.json" "$work/sdl.md" "$build/bumbarabanovka-headless" "$work/web.json" "$work/wine.json" <<'PY'
import json, os, platform, subprocess, sys, time

bench_json, sdl_table, headless, web_json, wine_json = sys.argv[1:6]
web = json.load(open(web_json))
wine = json.load(open(wine_json))
runs = {b["name"]: b for b in json.load(open(bench_json))["benchmarks"]}
sdl = {}
for line in open(sdl_table):
    cells = [c.strip() for c in line.strip().strip("|").split("|")]
    if len(cells) == 2 and not cells[0].startswith("-"):
        sdl[cells[0]] = cells[1]

def ns(name):
    run = runs[name]
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[run["time_unit"]]
    return run["real_time"] * scale

def duration(value_ns):
    for unit, size in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if value_ns >= size:
            return "%.3g %s" % (value_ns / size, unit)
    return "%.3g ns" % value_ns

def times(ratio):
    return "{:,.0f}×".format(ratio).replace(",", " ") if ratio >= 10 else "%.1f×" % ratio

def sdl_value(start):
    return next((v for k, v in sdl.items() if k.startswith(start)), "n/a")

def ratio(value, base):
    """How many times the share of a core in `value` is that in `base` ("0.018 % of a core, ...")."""
    try:
        top, bottom = float(value.split()[0]), float(base.split()[0])
    except (ValueError, IndexError):
        return "n/a"
    return "%.1f×" % (top / bottom) if bottom > 0 else "n/a"

def peak_mib(arguments):
    """The most memory one run of the tool held, in MiB, as GNU time reports it. (A child's peak
    taken from this Python, by wait4 or RUSAGE_CHILDREN, counts the forked Python's pages before
    the tool replaced them: some 13 MiB around /bin/true.)"""
    peak_file = os.path.join(os.path.dirname(bench_json), "peak.txt")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak_file, *arguments],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return int(open(peak_file).read().split()[-1]) / 1024

# The headless game for comparison: the memory of a battle.
battle = "enter " + "up " * 45 + "right " * 30 + "enter " + ("right " * 10 + "enter ") * 3 + "down " * 15 + "enter"
headless_peak_mib = peak_mib([headless, "run", battle])

# The longest script, 16 MiB of one key a line, read by the tool (and stopped at its first poll).
longest = os.path.join(os.path.dirname(bench_json), "longest.script")
with open(longest, "w") as out:
    out.write("up\n" * ((16 << 20) // 3))
longest_mib = os.path.getsize(longest) / (1 << 20)
longest_peak_mib = peak_mib([headless, "run", "--max-polls", "1", "@" + longest])
read_longest = runs["BM_ReadLongestScript"]

fill, stack_fill = ns("BM_CraterRunFill"), ns("BM_CraterPixelStackFill")
battle_run = runs["BM_WholeBattleFiveShots"]
battle_ms = ns("BM_WholeBattleFiveShots") / 1e6
game_s = battle_run["game_time_s"]
polling = runs["BM_MenuPollingWithoutWaiting"]
busy_share = 100 * polling["cpu_time"] / polling["real_time"]
flight_step_ns = 10e6  # one step of a flight pauses 10 ms
beep_ns = 59 * 2048 / 1193182 * 1e9  # a beep sounds for 59 tone ticks

rows = [
    ("crater fill, radius-25 disc (run fill)", duration(fill),
     "plain stack-of-pixels four-way fill of the same disc", "%s (%s slower)" % (duration(stack_fill), times(stack_fill / fill))),
    ("tracked tank figure, 188-character shape string", duration(ns("BM_TrackedTankShape")),
     "one flight step's pause", "%s (%s longer)" % (duration(flight_step_ns), times(flight_step_ns / ns("BM_TrackedTankShape")))),
    ("status line, 38 characters", duration(ns("BM_StatusLinePrint")),
     "one flight step's pause", "%s (%s longer)" % (duration(flight_step_ns), times(flight_step_ns / ns("BM_StatusLinePrint")))),
    ("SelectBeep queued (\"MB L20N20\")", duration(ns("BM_SelectBeepTones")),
     "the beep's own length", "%s (%s longer)" % (duration(beep_ns), times(beep_ns / ns("BM_SelectBeepTones")))),
    ("window's screen checks over one flight step (rows written since)", duration(ns("BM_FlightStepChecksRowStamps")),
     "the same checks copying and comparing whole screens", "%s (%s slower)" % (duration(ns("BM_FlightStepChecksWholeScreen")), times(ns("BM_FlightStepChecksWholeScreen") / ns("BM_FlightStepChecksRowStamps")))),
    ("whole headless battle, five shots: wall time", "%.1f ms" % battle_ms,
     "the same battle played in real time", "%.2f s (%s longer)" % (game_s, times(game_s * 1000 / battle_ms))),
    ("whole headless battle: shots per second", "%.0f" % battle_run["shots_per_s"],
     "shots per second played in real time", "%.2f" % (5 / game_s)),
    ("start-up to the main menu on screen (window)", sdl.get("start-up to the main menu on screen", "n/a"),
     "a bare SDL window's first frame (three sets of ten launches, interleaved)", "%s (the game takes %s×)" % (sdl_value("start-up to the first frame, bare"), sdl_value("start-up, game / bare"))),
    ("CPU, main menu waiting for a key, sound on (window)", sdl.get("CPU, main menu waiting for a key", "n/a"),
     "the same with --mute", "%s (sound on: %s)" % (sdl_value("CPU, main menu waiting for a key, --mute"), ratio(sdl.get("CPU, main menu waiting for a key", "n/a"), sdl_value("CPU, main menu waiting for a key, --mute")))),
    ("CPU, main menu waiting for a key, --mute (window)", sdl_value("CPU, main menu waiting for a key, --mute"),
     "a bare SDL window waiting for events", sdl_value("CPU, bare SDL window")),
    ("CPU, aiming loop waiting for a key (window)", sdl_value("CPU, aiming"),
     "the main menu polled by a loop that never waits", "%.0f %% of a core (%.0fk polls/s)" % (busy_share, polling["polls_per_s"] / 1000)),
    ("CPU, during a flight (window)", sdl_value("CPU, during the flight"),
     "the flight's pauses as busy loops", "100 % of a core (a busy loop by definition)"),
    ("key as SDL hands it over → its frame in the X server, median / worst", "%s / %s" % (sdl_value("key as SDL hands it over to its frame in the X server, median"), sdl_value("key as SDL hands it over to its frame in the X server, worst")),
     "one display refresh at 60 Hz", "16.7 ms"),
    ("key sent (XTest) → the window's pixels changed, median / worst", "%s / %s" % (sdl_value("key sent (XTest) to the window's pixels changed, median"), sdl_value("key sent (XTest) to the window's pixels changed, worst")),
     "one display refresh at 60 Hz", "16.7 ms"),
    ("peak memory, the tool reading a 16 MiB script of keys (`run @FILE`)", "%.1f MiB" % longest_peak_mib,
     "the script's own size", "%.1f MiB (%.1f×; it reads in %s, %.1f bytes a token)" % (longest_mib, longest_peak_mib / longest_mib, duration(ns("BM_ReadLongestScript")), read_longest["bytes_a_token"])),
    ("resident memory, now / peak (window)", sdl_value("resident memory"),
     "peak of a headless five-shot battle", "%.1f MiB" % headless_peak_mib),
    ("page weight, gzip -9: index.html + .js + .wasm", "%.1f KB (%s)" % (sum(web["weight_kb"]), " + ".join("%.1f" % k for k in web["weight_kb"])),
     "the page's budget (tests/web/page_site.mjs)", "77 KB"),
    ("navigation → the main menu's first frame (page, median of %d loads)" % web["loads"], "%.1f ms" % web["first_frame_ms"],
     "start-up to the main menu on screen (window)", sdl.get("start-up to the main menu on screen", "n/a")),
    ("main thread, main menu waiting for a key (page)", "%.2f %%" % web["idle_percent"],
     "CPU, main menu waiting for a key, sound on (window)", sdl.get("CPU, main menu waiting for a key", "n/a")),
    ("main thread, during a flight (page)", "%.1f %%" % web["flight_percent"],
     "CPU, during a flight (window)", sdl_value("CPU, during the flight")),
    ("memory, the page given the same 16 MiB script as a link: WebAssembly / JS heap, read; watched to its end",
     "%.1f / %.1f MiB; %.1f / %.1f MiB" % (web["longest_script"]["read"]["wasm_mib"], web["longest_script"]["read"]["heap_mib"],
                                         web["longest_script"]["ended"]["wasm_mib"], web["longest_script"]["ended"]["heap_mib"]),
     "peak memory, the tool reading it (`run @FILE`)", "%.1f MiB" % longest_peak_mib),
]
if wine:
    rows.append(("start-up to the main menu on screen (Windows game under Wine, median of %d)" % len(wine["runs"]["game"]),
                 "%.1f ms" % wine["game start ms"],
                 "a bare SDL window built the same way, under the same Wine, interleaved",
                 "%.1f ms (the game takes %.2f× in each pair's median)" % (wine["bare start ms"], wine["game / bare"])))
print("| figure | measured | compared with | measured |")
print("|---|---|---|---|")
for row in rows:
    print("| %s | %s | %s | %s |" % row)
print()
print("Measured by `bash bench/report.sh` on %s, %d cores, %s; the windowed figures under Xvfb."
      % (platform.processor() or platform.machine(), os.cpu_count(), time.strftime("%Y-%m-%d")))
PY
