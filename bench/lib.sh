# Helpers for the rows of bench/run.sh. A row file sets WORK, REF, GOAL ("<= 1.5" or
# ">= 1.5", on the figure it prints), UNIT (what the figure is) and TARGETS (the build
# targets it needs), and defines `round`, which runs ours and the reference once each,
# in turns, and prints that round's figure. A row without a benchmark sets NONE to what
# is missing instead of defining `round`.

# gb <program> <filter> <field>...: runs the matching benchmarks once; one line per
# benchmark: its name and the fields asked for (real_ms, cpu_ms or a counter's name).
gb() {
  local prog=$BUILD/bench/$1 filter=$2 out
  shift 2
  out=$(mktemp)
  # A benchmark that hangs costs its round, not the table.
  timeout "${TQ_BENCH_TIMEOUT:-300}" "$prog" --benchmark_filter="$filter" --benchmark_out="$out" --benchmark_out_format=json \
    >/dev/null 2>&1 || true
  python3 - "$out" "$@" <<'PY'
import json, sys
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
try:
    data = json.load(open(sys.argv[1]))
except Exception:
    sys.exit(0)
for b in data.get("benchmarks", []):
    if b.get("run_type") == "aggregate" or b.get("error_occurred"):
        continue
    f = scale[b.get("time_unit", "ns")]
    vals = {"real_ms": b["real_time"] * f, "cpu_ms": b["cpu_time"] * f}
    print(b["name"], *[vals.get(k, b.get(k, "nan")) for k in sys.argv[2:]])
PY
  rm -f "$out"
}

# gbv <program> <benchmark> <field>: one benchmark's field alone.
gbv() { gb "$1" "^$2(/|\$)" "$3" | awk 'NR == 1 { print $2 }'; }

# ratio a b: a / b, or nothing when either side is missing.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a != "" && b != "" && b + 0 > 0) printf "%.4f\n", a / b }'; }

# pair <program> <ours> <reference> <field> [throughput]: both benchmarks of one program,
# ours first; their time ratio, or with "throughput" the reference's time over ours.
pair() {
  local ours ref
  ours=$(gbv "$1" "$2" "$4")
  ref=$(gbv "$1" "$3" "$4")
  if [ "${5:-}" = throughput ]; then ratio "$ref" "$ours"; else ratio "$ours" "$ref"; fi
}

# proc <command>...: one whole-process run; prints "wall_s cpu_s peak_kb".
proc() {
  local t
  t=$(mktemp)
  /usr/bin/time -o "$t" -f "%e %U %S %M" "$@" >/dev/null 2>&1 || true
  awk '{ printf "%s %.3f %s\n", $1, $2 + $3, $4 }' "$t" | tail -1
  rm -f "$t"
}

# wall_ms <command>...: one whole-process run's wall time in milliseconds.
wall_ms() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  t1=$(date +%s%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f\n", (b - a) / 1e6 }'
}

# The JDR of tq_document_files_bench (9,999 sentences), kept as $ROW_TMP/bench.JDR.
keep_jdr() {
  TQ_BENCH_KEEP_JDR=$ROW_TMP/bench.JDR "$BUILD/bench/tq_document_files_bench" \
    --benchmark_filter='^BM_CatBilingualFileBytes$' --benchmark_min_time=0.01 >/dev/null 2>&1
}

# Prose that people wrote, from Debian packages (scripts/install-deps.sh installs them):
# vim-runtime's user manual and tutor and the GPL in English, vim's tutor in Japanese.
# prose_en / prose_ja print the files as the benchmarks take them (separated by ':').
prose_en() {
  local files=(/usr/share/vim/vim*/doc/usr_0[1-9].txt /usr/share/vim/vim*/tutor/tutor /usr/share/common-licenses/GPL-3)
  local IFS=:
  echo "${files[*]}"
}
prose_ja() { local files=(/usr/share/vim/vim*/tutor/tutor.ja.utf-8); echo "${files[0]}"; }

# registration_round <transport>: the registration commands' time per word over the bare
# RegisterEntry's, worse of English and Japanese; the bare call straight to the server
# (0) or through the bus daemon (1).
registration_round() {
  gb tq_dictionary_ui_registration_bench "^BM_Register(EnglishWords|JapaneseWords|EntryBare/[01]/$1/)" real_ms |
    awk -v t="$1" '{ t_[$1] = $2 }
         END {
           en = t_["BM_RegisterEntryBare/0/" t "/iterations:1000"]; ja = t_["BM_RegisterEntryBare/1/" t "/iterations:1000"]
           a = t_["BM_RegisterEnglishWords/iterations:1000"]; b = t_["BM_RegisterJapaneseWords/iterations:1000"]
           if (en > 0 && ja > 0 && a != "" && b != "") { r1 = a / en; r2 = b / ja; printf "%.4f\n", (r1 > r2 ? r1 : r2) }
         }'
}
