WORK="512 KB sentence without a full stop, main window"
REF="the engine alone on the same pieces, in turn in the same window"
UNIT="x time"
GOAL="<= 1.2"
TARGETS="tq_workspace_bench tqej6_srv tqje6_srv comvell"
round() {
  gb tq_workspace_bench '^LongSentence/512/0/' real_ms engine_alone_ms |
    awk 'NR == 1 && $3 > 0 { printf "%.4f\n", $2 / $3 }'
}
