#!/usr/bin/env bash
# The performance table: for each row of bench/rows/, ours and the reference side by
# side in turns, round after round; the median of the per-round figures, their spread
# (min-max), the goal and whether it is met. Ratios, not times, since the machine is
# shared and absolute times swing; the load at start and end says how much.
#
# Usage: bench/run.sh [--rounds N] [--only ROW[,ROW...]] [--build DIR] [--no-build] [--list]
#   ROW: a row file's name without its number and .sh (e.g. sgml-cpu); a prefix is enough.
set -euo pipefail
args=("$@")
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=5 only="" build_dir="$root/build" do_build=1 list=0
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --build) build_dir=$2; shift 2 ;;
    --no-build) do_build=0; shift ;;
    --list) list=1; shift ;;
    *) sed -n '7,8p' "$0" >&2; exit 2 ;;
  esac
done
build_dir=$(realpath -m "$build_dir")
[ "$rounds" -ge 1 ] 2>/dev/null || { echo "--rounds needs a positive number" >&2; exit 2; }

rows=()
for f in "$root"/bench/rows/*.sh; do
  name=$(basename "$f" .sh); name=${name#[0-9][0-9]-}
  if [ -n "$only" ]; then
    keep=0
    IFS=, read -ra wanted <<<"$only"
    for w in "${wanted[@]}"; do [[ $name == "$w"* ]] && keep=1; done
    [ $keep = 1 ] || continue
  fi
  rows+=("$f")
done
[ ${#rows[@]} -gt 0 ] || { echo "no row matches '$only'" >&2; exit 2; }
if [ $list = 1 ]; then for f in "${rows[@]}"; do n=$(basename "$f" .sh); echo "${n#[0-9][0-9]-}"; done; exit 0; fi
# The engines answer on a session bus and the window benchmarks need a display.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then exec dbus-run-session -- "$0" "${args[@]}"; fi
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "${args[@]}"; fi

# A row's settings, read in a subshell so that rows cannot touch each other.
row_var() { (ROOT=$root; source "$root/bench/lib.sh"; source "$1"; eval "printf '%s' \"\${$2:-}\""); }

if [ $do_build = 1 ]; then
  targets=()
  for f in "${rows[@]}"; do read -ra t <<<"$(row_var "$f" TARGETS)"; targets+=("${t[@]}"); done
  if [ ${#targets[@]} -gt 0 ]; then
    [ -f "$build_dir/build.ninja" ] || cmake -S "$root" -B "$build_dir" -G Ninja >/dev/null
    echo "building: $(printf '%s\n' "${targets[@]}" | sort -u | tr '\n' ' ')" >&2
    cmake --build "$build_dir" -j "${TQ_JOBS:-$(nproc)}" --target $(printf '%s\n' "${targets[@]}" | sort -u) >&2
  fi
fi

load_start=$(uptime)
started=$(date +%s)
table=$(mktemp)
trap 'rm -f "$table"' EXIT
for f in "${rows[@]}"; do
  name=$(basename "$f" .sh); name=${name#[0-9][0-9]-}
  echo "row $name..." >&2
  # One subshell per row: its rounds, then its line of the table.
  (
    export BUILD=$build_dir ROOT=$root ROUNDS=$rounds
    ROW_TMP=$(mktemp -d)
    trap 'rm -rf "$ROW_TMP"' EXIT
    cd "$ROW_TMP"
    source "$root/bench/lib.sh"
    source "$f"
    if [ -n "${NONE:-}" ]; then
      printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$WORK" "$REF" "no benchmark" "-" "$GOAL" "-" "$NONE"
      exit 0
    fi
    row_load_start=$(cut -d' ' -f1 /proc/loadavg)
    if declare -F setup >/dev/null; then setup >/dev/null 2>&1; fi
    figures=()
    for ((i = 0; i < rounds; i++)); do
      v=$(round 2>/dev/null | tail -1) || v=""
      [ -n "$v" ] && figures+=("$v")
    done
    if [ ${#figures[@]} -eq 0 ]; then
      printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$WORK" "$REF" "failed" "-" "$GOAL" "-" "the benchmark gave no figure"
      exit 0
    fi
    load="load $row_load_start to $(cut -d' ' -f1 /proc/loadavg)"
    # Met when every round meets the goal; a median that meets it with a round beyond it
    # is a spread that crosses the goal. A row without a goal ("-") is a reference figure.
    printf '%s\n' "${figures[@]}" | sort -g | awk -v work="$WORK" -v ref="$REF" -v goal="$GOAL" -v unit="${UNIT:-ratio}" -v load="$load" '
      { v[NR] = $1 }
      END {
        med = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        split(goal, g, " ")
        if (g[1] == "<=") { best = v[1]; worst = v[NR]; ok = med <= g[2]; all = worst <= g[2] }
        else if (g[1] == ">=") { best = v[NR]; worst = v[1]; ok = med >= g[2]; all = worst >= g[2] }
        verdict = (g[1] != "<=" && g[1] != ">=") ? "-" : all ? "met" : ok ? "spread crosses the goal" : "NOT met"
        printf "%s\t%s\t%.3g %s\t%.3g-%.3g (%d)\t%s\t%s\t%s\n", work, ref, med, unit, v[1], v[NR], NR, goal, verdict, load
      }'
  ) >>"$table" || printf '%s\t\tfailed\t-\t\t-\t\n' "$name" >>"$table"
done
load_end=$(uptime)

echo "load at start: ${load_start#*load average: }  ($(nproc) of $(nproc --all) processors)"
echo
python3 - "$table" <<'PY'
import sys
head = ["work", "reference", "ours / reference (median)", "spread min-max (rounds)", "goal", "met", "note"]
rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1]) if line.strip()]
rows = [r + [""] * (len(head) - len(r)) for r in rows]
print("| " + " | ".join(head) + " |")
print("|" + "---|" * len(head))
for r in rows:
    print("| " + " | ".join(r[:len(head)]) + " |")
PY
echo
echo "load at end:   ${load_end#*load average: }  ($(( $(date +%s) - started )) s, $rounds rounds per row)"
