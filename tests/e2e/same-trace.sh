#!/bin/bash
# Runs one script through the headless driver several times at once (the runs load the machine
# for each other) and fails unless every trace is the same, once what differs by nature between
# runs is masked: the service's port, the work folder, cache file names (hashes of addresses with
# the port), view addresses and the library's own wall-clock timings.
# usage: same-trace.sh SIMULATOR SCRIPT RUNS PARENT (the runs' folder is a fresh one in PARENT, so
# that several test runs at once keep apart; it is removed when the traces agree)
set -u
sim=$1 script=$2 runs=$3
mkdir -p "$4" && work=$(mktemp -d "$4/runs.XXXXXX") || exit 2
for i in $(seq 1 "$runs"); do
  (TMPDIR="$work" "$sim" --headless --script "$script" --trace "$work/$i.jsonl" >"$work/$i.out" 2>&1
   echo $? >"$work/$i.rc") &
done
wait
status=0
for i in $(seq 1 "$runs"); do
  if [ "$(cat "$work/$i.rc")" != 0 ]; then
    echo "run $i failed:"; tail -5 "$work/$i.out"; status=1
  fi
  sed -E 's#127\.0\.0\.1:[0-9]+#HOST#g; s#nimbus-sim-[A-Za-z0-9]+#WORK#g; s#images/[0-9a-f]{16}#images/HASH#g;
          s#"view":[0-9]+#"view":0#g; s#parse time : [0-9]+#parse time : N#g' "$work/$i.jsonl" >"$work/$i.masked"
done
for i in $(seq 2 "$runs"); do
  if ! cmp -s "$work/1.masked" "$work/$i.masked"; then
    echo "the trace of run $i differs from run 1:"; diff "$work/1.masked" "$work/$i.masked" | head -20; status=1
  fi
done
if [ $status = 0 ]; then
  echo "$runs runs, one trace ($(wc -l <"$work/1.masked") lines)"
  rm -rf "$work"
else
  echo "the runs are in $work"
fi
exit $status
