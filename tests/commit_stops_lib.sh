# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the killed-run tests, sourced after batch_script_lib.sh with
# convert (the batch program) and shim (commit_stop_shim) set: runs held by
# the shim at one step of writing their outputs and signalled there, and
# what they must leave.

# The sanitizer runtime insists on loading first; the preloaded shim comes before it.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
# For the many runs that are killed or only settle a folder: the leak check
# and the full stacks it wants (most of a sanitized run's time) are left to
# the unheld runs and the other tests.
no_leak_check=detect_leaks=0:fast_unwind_on_malloc=1

# held_run STEP SIGNAL ARGS...: runs the program on ARGS with the shim, held
# at step STEP (0 and SIGNAL none: at no step), and once it is held there
# sends SIGNAL: SIGINT and SIGKILL to the run's whole process group, as a
# terminal and a kill of the group do, SIGTERM to the program alone, whose
# picture's process then gets its own as its parent ends. Every process of
# the run holds the steps' pipe, so its end says they have all ended; then
# held_run returns, with the steps taken in ./steps and the run's status in
# $status. Fails when the run ends before that step.
held_run() {
  local stop=$1 signal=$2 line held=
  shift 2
  rm -f steps.fifo && mkfifo steps.fifo || fail "no fifo"
  # Job control while it starts: a process group of its own, and SIGINT
  # taken as a terminal sends it rather than ignored as in a background job.
  set -m
  exec 7>&2 2>/dev/null # (the shell's notes of jobs ended by a signal)
  local sanitizer=$ASAN_OPTIONS
  [ "$stop" -eq 0 ] || sanitizer+=:$no_leak_check
  ASAN_OPTIONS=$sanitizer COMMIT_STOP_AT=$stop COMMIT_STEPS_FD=9 LD_PRELOAD=$shim "$convert" "$@" \
    9>steps.fifo >out 2>err 7>&- &
  local pid=$!
  set +m
  exec 8<steps.fifo
  : > steps
  while IFS= read -r line <&8; do
    echo "$line" >> steps
    [ "${line% stopped}" = "$line" ] || { held=1; break; }
  done
  if [ -n "$held" ]; then
    case $signal in
      TERM) kill -s TERM "$pid" ;;
      *) kill -s "$signal" -- "-$pid" ;;
    esac
  fi
  cat <&8 >> steps
  exec 8<&-
  wait "$pid"
  status=$?
  exec 2>&7 7>&-
  [ "$stop" -eq 0 ] || [ -n "$held" ] || fail "the run ended before step $stop: $(tr '\n' ' ' < steps)"
  if [ "$stop" -ne 0 ]; then
    [ "$status" -eq $((128 + $(kill -l "$signal"))) ] || fail "step $stop: exit status $status, not SIG$signal's"
  fi
}

# check_steps OUTPUTS BACKUPS NAMES: ./steps holds a whole commit of OUTPUTS
# files, BACKUPS of them replacing earlier ones, NAMES of them unnamed until
# the commit: the temporaries, then their names and backups, the journal,
# the moves, and the end.
check_steps() {
  local kinds
  kinds=$(awk '{ printf "%s ", $2 }' steps)
  [[ $kinds =~ ^(temporary )+((name|backup) )*journal\ (move )+done\ $ ]] || fail "steps out of order: $kinds"
  for kind in temporary move; do
    [ "$(grep -c " $kind " steps)" -eq "$1" ] || fail "not $1 steps of kind $kind: $kinds"
  done
  [ "$(grep -c " backup " steps)" -eq "$2" ] || fail "not $2 backups: $kinds"
  [ "$(grep -c " name " steps)" -eq "$3" ] || fail "not $3 names: $kinds"
}

# listing DIR: every name in DIR, hidden ones too, and each file's checksum.
listing() { (cd "$1" && find . -mindepth 1 | sort && find . -type f -exec md5sum {} + | sort -k 2); }
# visible_listing DIR: the same without the run folders.
visible_listing() {
  (cd "$1" && find . -mindepth 1 -not -path './.vemora-run.*' | sort &&
    find . -type f -not -path './.vemora-run.*' -exec md5sum {} + | sort -k 2)
}

# committed KIND: whether a run held before a step of KIND had its journal
# in place, past which the next set in the folder finishes its commit.
committed() { case $1 in move | done) return 0 ;; *) return 1 ;; esac; }

# check_held_folder DIR KIND BEFORE WHAT: what a run held before a step of
# KIND and killed there left in DIR, whose listing was BEFORE: before its
# journal, the same visible files and no journal; after it, one run folder
# with its journal.
check_held_folder() {
  local dir=$1 kind=$2 before=$3 what=$4
  if committed "$kind"; then
    [ "$(find "$dir" -mindepth 1 -maxdepth 1 -name '.vemora-run.*' | wc -l)" -eq 1 ] &&
      [ -f "$(echo "$dir"/.vemora-run.*/journal)" ] || fail "$what: no run folder with its journal: $(listing "$dir")"
  else
    [ "$(visible_listing "$dir")" = "$before" ] || fail "$what: the folder changed: $(listing "$dir")"
    [ -z "$(find "$dir" -path "$dir/.vemora-run.*/journal")" ] || fail "$what: a journal before the commit"
  fi
}

# kill_at_every_step BEFORE NEWER SIGNALS: the output folder dest/ starts
# each run as a copy of the folder BEFORE (empty: no earlier set). A run of
# held_args (the program's arguments, writing into dest/) held at no step
# must take a whole commit of $outputs files, $backups of them replacing
# earlier ones (with COMMIT_NO_UNNAMED_FILES set, all named from the
# start), and leave NEWER's listing. Then a run is held at each of its
# steps in turn and killed there by SIGINT, SIGTERM or SIGKILL, taken in
# turn from step to step; with SIGNALS=all, by each of the three from the
# journal's step on, where the commit's files move. What it left must pass
# check_held_folder, and a run of next_args (writing files named $next_stem*
# into dest/) must first settle it: BEFORE's files before the journal,
# NEWER's after it, byte for byte, and no run folder.
kill_at_every_step() {
  local before=$1 newer=$2 which=$3 signals=(INT TERM KILL) step total kind count what settled
  local over="over $before${COMMIT_NO_UNNAMED_FILES:+, temporaries named from the start}"
  rm -rf dest && cp -a "$before" dest || fail "copying $before"
  held_run 0 none "${held_args[@]}"
  [ "$status" -eq 0 ] || fail "an unheld run failed"
  check_steps "$outputs" "$backups" "$([ -n "${COMMIT_NO_UNNAMED_FILES:-}" ] && echo 0 || echo "$outputs")"
  [ "$(listing dest)" = "$(listing "$newer")" ] || fail "an unheld run left: $(listing dest)"
  cp steps all-steps
  total=$(grep -c '' all-steps)
  for step in $(seq "$total"); do
    kind=$(awk -v n="$step" '$1 == n { print $2 }' all-steps)
    signals=("${signals[@]:1}" "${signals[0]}")
    count=1
    [ "$which" = all ] && { [ "$kind" = journal ] || committed "$kind"; } && count=3
    for signal in "${signals[@]:0:$count}"; do
      what="SIG$signal before step $step ($kind) $over"
      rm -rf dest && cp -a "$before" dest || fail "copying $before"
      held_run "$step" "$signal" "${held_args[@]}"
      check_held_folder dest "$kind" "$(visible_listing "$before")" "$what"
      ASAN_OPTIONS=$ASAN_OPTIONS:$no_leak_check "$convert" "${next_args[@]}" >out 2>err \
        || fail "$what: the next run failed"
      [ -n "$(find dest -maxdepth 1 -name "$next_stem*")" ] || fail "$what: the next run wrote nothing"
      rm -f dest/"$next_stem"*
      if committed "$kind"; then settled=$newer; else settled=$before; fi
      [ "$(listing dest)" = "$(listing "$settled")" ] \
        || fail "$what: the next run did not settle the folder to $settled's files: $(listing dest)"
    done
    echo "step $step ($kind) $over: killed by ${signals[*]:0:$count}, then settled"
  done
}
