#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# clang-tidy over the sources only a cross build compiles, through that build's own compile
# database: the page's (emscripten) or the Windows build's (MinGW-w64). It reads each source of
# src/ and tests/ the native build leaves out, and each one the native build compiles but which
# holds code for that system alone (#if on __EMSCRIPTEN__ or _WIN32), with the cross compiler's
# target and system headers. Any finding fails, as over the native build (scripts/test.sh).
#   scripts/tidy_cross.sh CROSS-BUILD-DIR [NATIVE-BUILD-DIR]
#   JOBS  parallel jobs (default: every core)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cross=$(realpath "$1")
native=$(realpath -m "${2:-$root/build/release-tests}")
[[ -f $cross/compile_commands.json ]] || { echo "tidy_cross.sh: no compile database in $cross" >&2; exit 1; }

# The cross compiler's target and system headers, which clang-tidy does not know from its name.
compiler=$(python3 -c 'import json, sys, shlex
print(shlex.split(json.load(open(sys.argv[1]))[0]["command"])[0])' "$cross/compile_commands.json")
extra=()
case $(basename "$compiler") in
  em++ | emcc)
    read -ra flags <<<"$(NODE_PATH=/usr/share/nodejs "$compiler" --cflags)"
    extra=("${flags[@]}")
    system=__EMSCRIPTEN__ ;;
  *mingw32*)
    # clang finds MinGW-w64's C headers by the target, but not the C++ library of its GCC.
    extra=(--target=x86_64-w64-mingw32 -nostdinc++)
    while read -r dir; do
      [[ $dir == */include/c++* ]] && extra+=("-isystem$dir")
    done < <("$compiler" -E -x c++ - -v </dev/null 2>&1 | sed -n '/^#include <...> search starts here:/,/^End of search list./p')
    system=_WIN32 ;;
  *) echo "tidy_cross.sh: $compiler is neither emscripten's nor MinGW-w64's compiler" >&2; exit 1 ;;
esac

mapfile -t files < <(python3 - "$cross" "$native" "$root" "$system" <<'EOF'
import json, os, re, sys
cross, native, root, system = sys.argv[1:]
def sources(build):
    path = os.path.join(build, "compile_commands.json")
    if not os.path.exists(path):
        return set()
    return {os.path.realpath(os.path.join(e["directory"], e["file"])) for e in json.load(open(path))}
ours = (os.path.join(root, "src") + os.sep, os.path.join(root, "tests") + os.sep)
natively = sources(native)
conditional = re.compile(r"^\s*#\s*(if|elif).*\b" + re.escape(system) + r"\b", re.M)
for f in sorted(sources(cross)):
    if f.startswith(ours) and (f not in natively or conditional.search(open(f, encoding="utf-8").read())):
        print(f)
EOF
)
if ((${#files[@]} == 0)); then
  echo "tidy_cross.sh: nothing in $cross that the native build leaves out" >&2
  exit 1
fi
echo "tidy_cross.sh: ${#files[@]} sources through $cross/compile_commands.json" >&2
args=()
for flag in "${extra[@]}"; do args+=("-extra-arg-before=$flag"); done
# run-clang-tidy takes regular expressions: each file's whole path, escaped.
mapfile -t patterns < <(printf '%s\n' "${files[@]}" | sed 's/[][\.*^$+?(){}|]/\\&/g; s/.*/^&$/')
run-clang-tidy -quiet -j "${JOBS:-$(nproc)}" -p "$cross" "${args[@]}" "${patterns[@]}"
