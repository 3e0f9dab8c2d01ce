WORK="translation run, own cost per sentence"
REF="the engine alone on the same sentences"
UNIT="ms/sentence"
GOAL="<= 0.3"
TARGETS="tq_workspace_bench tqej6_srv tqje6_srv comvell"
round() {
  gb tq_workspace_bench '^(RunInMainWindow|EngineAlone)' real_ms sentences |
    awk '$1 ~ /^RunInMainWindow/ { run = $2; n = $3 } $1 ~ /^EngineAlone/ { alone = $2 }
         END { if (n > 0 && alone != "") printf "%.4f\n", (run - alone) / n }'
}
