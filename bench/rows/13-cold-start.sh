WORK="cold start to the main window (first launch)"
REF="a minimal wxGTK frame, started and timed the same way, in turns"
UNIT="x time"
GOAL="<= 1.2"
TARGETS="tq_workspace_bench"
# The benchmark's rounds take turns with the bare frame; its "ratio" counter is their
# median ratio, one figure per round here.
round() {
  TQ_BENCH_TIMEOUT=600 gb tq_workspace_bench '^FirstLaunchBesideFrame(/|$)' ratio | awk '$2 != "nan" { print $2 }'
}
