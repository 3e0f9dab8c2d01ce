WORK="translation run of a document in the main window (the run's own cost beside the engine's)"
REF="the engine alone on the same sentences, sent as the run sends them, same program, in turn"
UNIT="x time"
GOAL="<= 1.2"
TARGETS="tq_workspace_bench tqej6_srv tqje6_srv comvell"
round() {
  gb tq_workspace_bench '^(RunInMainWindow|EngineAlone)' real_ms |
    awk '$1 ~ /^RunInMainWindow/ { run = $2 } $1 ~ /^EngineAlone/ { alone = $2 }
         END { if (run > 0 && alone > 0) printf "%.4f\n", run / alone }'
}
