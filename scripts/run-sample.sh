#!/usr/bin/env bash
# tq's own run of the sample under Xvfb, on a profile of its own in WORK: tq translates
# WORK/sample-en.txt to the end through its task-bar request and saves it as
# WORK/sample-en.EDR. Usage: scripts/run-sample.sh BUILD_DIR WORK
# (scripts/run.sh runs it on a built tree; the benchmarks time it beside run.sh).
set -euo pipefail
dir=$(cd "$1" && pwd) work=$(cd "$2" && pwd)
export NO_AT_BRIDGE=1
# Settings and registry of the run's own, in the work folder.
export HOME="$work/home" ORVANTA_REGISTRY="$work/hive.sqlite" TQ_BIN="$dir/bin" TQ_WORK="$work"
mkdir -p "$HOME"
xvfb-run -a dbus-run-session -- bash -c '
  set -euo pipefail
  "$TQ_BIN/tqdemo" --register
  # The task-bar request block, named for the user and for the user alone (tq reads
  # no other): the input path at offset 8, the output path at 268.
  block="/dev/shm/Ulma TaskBar 1999.-$(id -u)"
  trap "rm -f \"\$block\"" EXIT
  rm -f "$block"
  (umask 077 && head -c 4096 /dev/zero >"$block")
  printf "%s\0" "$TQ_WORK/sample-en.txt" | dd of="$block" bs=1 seek=8 conv=notrunc status=none
  printf "%s\0" "$TQ_WORK/sample-en.EDR" | dd of="$block" bs=1 seek=268 conv=notrunc status=none
  timeout 120 "$TQ_BIN/tq" /BROWSER /EJ
'
[ -s "$work/sample-en.EDR" ]
