WORK="word registration through the registration commands, worst of EN / JA"
REF="the bare RegisterEntry over the bus (through the bus daemon)"
UNIT="x time"
GOAL="<= 1.5"
TARGETS="tq_dictionary_ui_registration_bench engine_servers"
round() {
  gb tq_dictionary_ui_registration_bench '^BM_Register' real_ms |
    awk '{ t[$1] = $2 }
         END {
           en = t["BM_RegisterEntryBare/0/iterations:1000"]; ja = t["BM_RegisterEntryBare/1/iterations:1000"]
           a = t["BM_RegisterEnglishWords/iterations:1000"]; b = t["BM_RegisterJapaneseWords/iterations:1000"]
           if (en > 0 && ja > 0 && a != "" && b != "") { r1 = a / en; r2 = b / ja; printf "%.4f\n", (r1 > r2 ? r1 : r2) }
         }'
}
