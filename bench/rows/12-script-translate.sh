WORK="a script's translate(i, i), per call"
REF="PLK_Translate of the same sentence"
UNIT="x time"
GOAL="<= 1.5"
TARGETS="tq_script_translate_bench tqej6_srv tqje6_srv comvell GCDLLWNT Parlink2Wemble"
# Both sides in turns in one program, iteration after iteration.
round() { gb tq_script_translate_bench '^ScriptTranslate/' ratio | awk 'NR == 1 && $2 > 0 { printf "%.4f\n", $2 }'; }
