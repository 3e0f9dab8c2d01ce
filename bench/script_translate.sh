# A script's translate() as a user runs it: `tq /EJ /S=job` on a profile of the row's own,
# translating sentence after sentence of a loaded text, beside a caller of the client
# library (plk_translate_calls) on the same engine servers. Whole processes, each with
# SCRIPT_CALLS calls and with one call: the difference over SCRIPT_CALLS - 1 is one
# call's cost, with start-up, loading and ending left out on both sides.
SCRIPT_CALLS=301
SCRIPT_TARGETS="tq tqdemo tqej6_srv tqje6_srv comvell GCDLLWNT plk_translate_calls"
setup() {
  # Settings, registry, mode-sharing lock and named mutexes of the row's own.
  export HOME=$ROW_TMP/home ORVANTA_REGISTRY=$ROW_TMP/hive.sqlite XDG_RUNTIME_DIR=$ROW_TMP/run NO_AT_BRIDGE=1
  mkdir -p "$HOME"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  "$BUILD/bin/tqdemo" --register
  local n i
  for ((i = 0; i < SCRIPT_CALLS; i++)); do echo "The river runs to the sea."; done >"$ROW_TMP/text.txt"
  for n in 1 "$SCRIPT_CALLS"; do
    cat >"$ROW_TMP/job$n.usc" <<USC
<SCRIPT LANGUAGE="UlmaScript" NAME="job$n" TYPE="E" VERS="1">
if (load(\$INFILE, "TEXT") == 0) {
    exit0
}
\$i = 1
while (\$i <= $n) {
    if (translate(\$i, \$i) == 0) {
        exit0
    }
    \$i = \$i + 1
}
\$done = "$ROW_TMP/done$n"
open(&rf, \$done, "w")
&rf = \$i
close(&rf)
quit("CLR")
USC
  done
  # The servers read their dictionaries at their first translation.
  script_job 1 >/dev/null
  plk_calls 1 plain >/dev/null
}
# script_job N: the job's wall time in ms; nothing when it did not translate all N.
script_job() {
  local t
  rm -f "$ROW_TMP/done$1"
  t=$(wall_ms timeout 600 "$BUILD/bin/tq" /EJ "/S=$ROW_TMP/job$1.usc" "/FI$ROW_TMP/text.txt")
  [ "$(cat "$ROW_TMP/done$1" 2>/dev/null)" = $(($1 + 1)) ] && echo "$t"
}
# plk_calls N plain|equivs: the caller's wall time in ms; nothing when a call failed.
plk_calls() {
  local t0 t1
  t0=$(date +%s%N)
  timeout 600 "$BUILD/bench/plk_translate_calls" "$1" "$2" >/dev/null 2>&1 || return 0
  t1=$(date +%s%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f\n", (b - a) / 1e6 }'
}
# script_round plain|equivs: one round's figure, the four runs in turns.
script_round() {
  local job_n ref_n job_1 ref_1
  job_n=$(script_job "$SCRIPT_CALLS")
  ref_n=$(plk_calls "$SCRIPT_CALLS" "$1")
  job_1=$(script_job 1)
  ref_1=$(plk_calls 1 "$1")
  [ -n "$job_n" ] && [ -n "$ref_n" ] && [ -n "$job_1" ] && [ -n "$ref_1" ] || return 1
  echo "script per call: $(awk -v a="$job_n" -v b="$job_1" -v n="$SCRIPT_CALLS" 'BEGIN { printf "%.3f", (a - b) / (n - 1) }') ms," \
    "PLK $1: $(awk -v a="$ref_n" -v b="$ref_1" -v n="$SCRIPT_CALLS" 'BEGIN { printf "%.3f", (a - b) / (n - 1) }') ms" >&2
  ratio "$(awk -v a="$job_n" -v b="$job_1" 'BEGIN { print a - b }')" "$(awk -v a="$ref_n" -v b="$ref_1" 'BEGIN { print a - b }')"
}
