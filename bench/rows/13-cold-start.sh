WORK="cold start, tq /EJ on a fresh profile until its main window is mapped"
REF="a minimal wxGTK frame until its window is mapped, in turns (each goes first in every other round)"
UNIT="x time"
GOAL="<= 1.2"
TARGETS="tq_workspace_bench"
# Both ends are the X server's map notice of the process's window; the benchmark's
# "ratio" counter is the median of its rounds' ratios, one figure per round here.
round() {
  TQ_BENCH_TIMEOUT=600 gb tq_workspace_bench '^ColdStartToWindowMapped(/|$)' ratio | awk '$2 != "nan" { print $2 }'
}
