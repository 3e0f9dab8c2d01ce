WORK="long sentence, 512 KB over 128 KB, worst of plain text, SGML page, marked sentence"
REF="the same sentence a quarter as long (linear: 4, square: 16)"
UNIT="x time"
GOAL="<= 5"
TARGETS="tq_workspace_bench tqej6_srv tqje6_srv comvell"
round() {
  gb tq_workspace_bench '^LongSentence/(128|512)/' real_ms |
    awk '{ split($1, p, "/"); t[p[2] "/" p[3]] = $2 }
         END { worst = 0
               for (k = 0; k <= 2; k++) if (t["128/" k] > 0 && t["512/" k] / t["128/" k] > worst) worst = t["512/" k] / t["128/" k]
               if (worst > 0) printf "%.4f\n", worst }'
}
