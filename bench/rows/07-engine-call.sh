WORK="engine small call, worst of the 13 small kinds"
REF="D-Bus ping through the bus daemon, in turns in the same loop"
UNIT="x time"
GOAL="<= 0.6"
TARGETS="tq_core_engine_bench tqej6_srv tqje6_srv"
# Each call kind's benchmark times its call and a ping alternately; its "ratio" counter
# is the calls' time over the pings'.
round() {
  gb tq_core_engine_bench '^(IsBusy|Lock|Unlock|GetLearnState|GetEquiv|GetEquivNoCorrespondence|GetTranInfo|GetWordAlternatives|GetResult|GetInfo|GetEntryNotRegistered|ReadDictName|GetVersion)(/|$)' ratio |
    awk '$2 != "nan" && $2 > m { m = $2 } END { if (m > 0) printf "%.4f\n", m }'
}
