WORK="a script's translate(i, i), per call"
REF="PLK_Translate of the same sentence"
UNIT="x time"
GOAL="<= 1.5"
TARGETS="tq_script_translate_bench tqej6_srv tqje6_srv comvell GCDLLWNT Parlink2Wemble"
round() { pair tq_script_translate_bench ScriptTranslate PlkTranslate real_ms; }
