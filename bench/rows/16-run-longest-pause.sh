WORK="translation run, longest pause of the window"
REF="(a time, not a ratio)"
UNIT="ms"
GOAL="<= 50"
TARGETS="tq_workspace_bench tqej6_srv tqje6_srv comvell"
round() { gb tq_workspace_bench '^RunInMainWindow' longest_gap_ms | awk 'NR == 1 { print $2 }'; }
