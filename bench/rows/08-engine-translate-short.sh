WORK="engine call TranslateShortSentence"
REF="D-Bus ping through the bus daemon, in turns in the same loop"
UNIT="x time"
GOAL="<= 0.6"
TARGETS="tq_core_engine_bench tqej6_srv tqje6_srv"
round() { gbv tq_core_engine_bench TranslateShortSentence ratio; }
