# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Runs a list of steps side by side as far as the machine's cores allow, each with its own log,
# then prints a table of each step's start, time and result and the whole log of every step that
# failed. Sourced by scripts/test.sh:
#   step NAME CORES AFTER COMMAND [ARGS...]   one step: see below
#   run_steps                                 runs them all; fails when any step failed
# NAME     the step's name; its output goes to $STEP_LOGS/NAME.log and nowhere else
# CORES    how many cores it keeps busy; the step sees the number, capped at the slots, as $JOBS
# AFTER    the steps that must have passed before it starts, comma-separated, or - for none
# COMMAND  a command or shell function, run in a subshell under `set -euo pipefail`
# Steps start in the order they are listed, each as soon as those it waits for have passed and
# enough of the slots are free (one step alone may always start); a step that is ready but does
# not fit yet holds back those listed after it. A step waiting for one that
# failed is skipped. STEP_FAIL_FAST names steps whose failure ends the run at once (the others
# are stopped). The slots are the cores, fewer when memory is short (about 1.5 GiB a slot);
# BUMBA_TEST_CORES sets them.

STEP_LOGS=${STEP_LOGS:-build/test-logs}
STEP_FAIL_FAST=${STEP_FAIL_FAST:-}
step_names=()
step_cores=()
step_after=()
step_commands=()

step() {  # NAME CORES AFTER COMMAND [ARGS...]
  step_names+=("$1")
  step_cores+=("$2")
  step_after+=("$3")
  shift 3
  step_commands+=("$(printf '%q ' "$@")")
}

# The slots: every core, fewer when the memory would not hold a compiler on each.
step_slots() {
  if [[ -n ${BUMBA_TEST_CORES:-} ]]; then
    echo "$BUMBA_TEST_CORES"
    return
  fi
  local cores memory_kib by_memory
  cores=$(nproc)
  memory_kib=$(awk '/^MemTotal:/ {print $2}' /proc/meminfo)
  by_memory=$((memory_kib * 2 / 3 / 1048576))
  ((by_memory < 1)) && by_memory=1
  echo $((cores < by_memory ? cores : by_memory))
}

# The state of each step: pending, running, passed, failed, skipped or stopped.
declare -A step_state step_pid step_start step_end step_jobs
step_used=0

step_index() {  # NAME: prints its index
  local i
  for i in "${!step_names[@]}"; do
    [[ ${step_names[i]} == "$1" ]] && { echo "$i"; return; }
  done
  echo "steps.sh: no step named $1" >&2
  exit 2
}

# Prints "ready", "wait" or "skip" for the pending step NAME, by the steps it waits for.
step_readiness() {
  local after=${step_after[$(step_index "$1")]} dep result=ready
  [[ $after == - ]] && { echo ready; return; }
  local -a deps
  IFS=, read -ra deps <<<"$after"
  for dep in "${deps[@]}"; do
    step_index "$dep" >/dev/null
    case ${step_state[$dep]} in
      passed) ;;
      failed | skipped | stopped) echo skip; return ;;
      *) result="wait" ;;
    esac
  done
  echo "$result"
}

step_launch() {  # INDEX
  local i=$1 name=${step_names[$1]} jobs=${step_cores[$1]}
  ((jobs > step_slots_total)) && jobs=$step_slots_total
  step_jobs[$name]=$jobs
  step_used=$((step_used + jobs))
  step_start[$name]=$SECONDS
  step_state[$name]=running
  echo "[$(printf '%4d' "$SECONDS") s] $name starts ($jobs of $step_slots_total slots)" >&2
  (
    # shellcheck disable=SC2064  # the file's name now, while it is in scope
    trap "times >$(printf %q "$STEP_LOGS/$name.times")" EXIT
    export JOBS=$jobs
    set -euo pipefail
    eval "${step_commands[i]}"
  ) </dev/null >"$STEP_LOGS/$name.log" 2>&1 &
  step_pid[$name]=$!
}

# Starts every step that may start now.
step_start_ready() {
  local i name readiness jobs
  for i in "${!step_names[@]}"; do
    name=${step_names[i]}
    [[ ${step_state[$name]} == pending ]] || continue
    readiness=$(step_readiness "$name")
    if [[ $readiness == skip ]]; then
      step_state[$name]=skipped
      echo "[$(printf '%4d' "$SECONDS") s] $name skipped: a step it waits for did not pass" >&2
      continue
    fi
    [[ $readiness == ready ]] || continue
    jobs=${step_cores[i]}
    ((jobs > step_slots_total)) && jobs=$step_slots_total
    # A ready step that does not fit holds back the ones listed after it, so none waits for ever.
    ((step_used == 0 || step_used + jobs <= step_slots_total)) || break
    step_launch "$i"
  done
}

step_stop_all() {
  local name
  for name in "${step_names[@]}"; do
    if [[ ${step_state[$name]} == running ]]; then
      kill -TERM -- "-${step_pid[$name]}" 2>/dev/null || true
      step_state[$name]=stopped
      step_end[$name]=$SECONDS
    fi
  done
  wait 2>/dev/null || true
}

step_skip_pending() {
  local name
  for name in "${step_names[@]}"; do
    [[ ${step_state[$name]} == pending ]] && step_state[$name]=skipped
  done
  return 0
}

# The CPU time of a finished step (its processes and theirs), in seconds.
step_cpu() {
  local file=$STEP_LOGS/$1.times
  [[ -f $file ]] || { echo -; return; }
  # `times` prints the shell's own line, then its children's: "0m12.345s 0m1.234s".
  tail -1 "$file" | awk '{
    s = 0
    for (f = 1; f <= 2; f++) { split($f, p, /[ms]/); s += p[1] * 60 + p[2] }
    printf "%d", s + 0.5 }'
}

step_table() {
  local name state took
  printf '\n%-16s %8s %8s %8s  %s\n' step "start s" "wall s" "CPU s" result >&2
  for name in "${step_names[@]}"; do
    state=${step_state[$name]}
    if [[ -n ${step_start[$name]:-} ]]; then
      took=$((${step_end[$name]:-$SECONDS} - step_start[$name]))
      printf '%-16s %8d %8d %8s  %s\n' "$name" "${step_start[$name]}" "$took" "$(step_cpu "$name")" "$state" >&2
    else
      printf '%-16s %8s %8s %8s  %s\n' "$name" - - - "$state" >&2
    fi
  done
  printf '%-16s %8s %8d %8s  (%d slots, load average %s)\n' "all" "" "$SECONDS" "" "$step_slots_total" \
    "$(cut -d' ' -f1-3 /proc/loadavg)" >&2
  # The count in the plain form test runners close with; a step that never ran counts as skipped.
  local passed=0 failed=0 skipped=0
  for name in "${step_names[@]}"; do
    case ${step_state[$name]} in
      passed) passed=$((passed + 1)) ;;
      failed | stopped) failed=$((failed + 1)) ;;
      *) skipped=$((skipped + 1)) ;;
    esac
  done
  printf 'steps: %d passed, %d failed, %d skipped\n' "$passed" "$failed" "$skipped" >&2
}

run_steps() {
  local name pid rc failed=() fail_fast=0
  step_slots_total=$(step_slots)
  echo "steps.sh: ${#step_names[@]} steps on $step_slots_total slots ($(nproc) cores, load average" \
    "$(cut -d' ' -f1-3 /proc/loadavg))" >&2
  mkdir -p "$STEP_LOGS"
  rm -f "$STEP_LOGS"/*.log "$STEP_LOGS"/*.times
  for name in "${step_names[@]}"; do step_state[$name]=pending; done
  local i dep deps
  for i in "${!step_names[@]}"; do  # every step waited for is one of the list
    [[ ${step_after[i]} == - ]] && continue
    IFS=, read -ra deps <<<"${step_after[i]}"
    for dep in "${deps[@]}"; do step_index "$dep" >/dev/null; done
  done
  set -m  # each step in a process group of its own, so that stopping one stops all it started
  trap 'step_stop_all; step_skip_pending; step_table; exit 130' INT TERM
  step_start_ready
  while ((step_used > 0)); do
    rc=0
    wait -n -p pid || rc=$?
    for name in "${step_names[@]}"; do
      [[ ${step_state[$name]} == running && ${step_pid[$name]} == "$pid" ]] || continue
      step_end[$name]=$SECONDS
      step_used=$((step_used - step_jobs[$name]))
      if ((rc == 0)); then
        step_state[$name]=passed
      else
        step_state[$name]=failed
        failed+=("$name")
        [[ " $STEP_FAIL_FAST " == *" $name "* ]] && fail_fast=1
      fi
      echo "[$(printf '%4d' "$SECONDS") s] $name ${step_state[$name]} ($((step_end[$name] - step_start[$name])) s)" >&2
    done
    if ((fail_fast)); then
      step_stop_all
      break
    fi
    step_start_ready
  done
  set +m
  trap - INT TERM
  step_skip_pending
  for name in "${failed[@]}"; do
    echo >&2
    echo "==== the log of $name, which failed ($STEP_LOGS/$name.log)" >&2
    cat "$STEP_LOGS/$name.log" >&2
  done
  step_table
  ((${#failed[@]} == 0))
}
