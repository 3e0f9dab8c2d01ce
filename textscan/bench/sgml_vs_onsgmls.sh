#!/usr/bin/env bash
# The SGML reader against OpenSP's onsgmls on the same pages, as whole processes: the
# median wall time of several runs and the peak memory of each side, with the ratios.
# Pages: a 5.5 MB HTML 4.01 page with omitted end tags and table bodies, and pages whose
# one text run, comment or attribute value is 50 MB long. Both read the W3C HTML 4.01
# strict DTD (Debian packages opensp and w3c-sgml-lib). onsgmls is timed writing its
# ESIS (the structure and text, as the reader hands out its text ranges) and with -s
# (parsing only).
#
# Usage: textscan/bench/sgml_vs_onsgmls.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
reader="$build/bench/textscan_sgml_read_page"
w3c=/usr/share/xml/w3c-sgml-lib/schema/dtd
dtd="$w3c/REC-html401-19991224/strict.dtd"
catalog="$w3c/sgml.soc"
for need in "$reader" /usr/bin/onsgmls /usr/bin/time "$dtd"; do
  [ -e "$need" ] || { echo "missing: $need (build the benchmarks; scripts/install-deps.sh)" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$reader" page 5632 "$work/page.html"
for kind in text comment attribute; do "$reader" long "$kind" 50 "$work/long_$kind.html"; done

# One timed run: "seconds peak-KB" of the command.
timed() {
  /usr/bin/time -o "$work/time" -f "%e %M" "$@" >/dev/null 2>&1 || true
  tail -1 "$work/time"
}

median() { sort -g | sed -n "$(((runs + 1) / 2))p"; }

printf '%-15s %9s %9s %9s %8s %8s | %9s %10s %8s %9s\n' page "reader s" "onsgmls s" "-s s" ratio "ratio -s" \
  "reader MB" "onsgmls MB" "input MB" mem/input
for page in page long_text long_comment long_attribute; do
  file="$work/$page.html"
  : > "$work/rows"
  # The sides take turns, and each run's ratio is taken against its neighbours, so that
  # a machine whose speed drifts still compares like with like.
  for ((i = 0; i < runs; i++)); do
    read -r a pa < <(timed "$reader" read "$file" "$dtd")
    read -r b pb < <(timed onsgmls -c "$catalog" "$file")
    read -r c _ < <(timed onsgmls -s -c "$catalog" "$file")
    echo "$a $b $c $pa $pb" >> "$work/rows"
  done
  bytes=$(stat -c %s "$file")
  a=$(awk '{print $1}' "$work/rows" | median)
  b=$(awk '{print $2}' "$work/rows" | median)
  c=$(awk '{print $3}' "$work/rows" | median)
  r=$(awk '{ if ($1 > 0) print $2 / $1 }' "$work/rows" | median)
  rs=$(awk '{ if ($1 > 0) print $3 / $1 }' "$work/rows" | median)
  pa=$(awk '{print $4}' "$work/rows" | sort -g | tail -1)
  pb=$(awk '{print $5}' "$work/rows" | sort -g | tail -1)
  awk -v p="$page" -v a="$a" -v b="$b" -v c="$c" -v r="$r" -v rs="$rs" -v pa="$pa" -v pb="$pb" \
      -v n="$bytes" 'BEGIN {
        printf "%-15s %9.3f %9.3f %9.3f %7.2fx %7.2fx | %9.1f %10.1f %8.1f %8.2fx\n", p, a, b, c, r, rs,
               pa / 1024, pb / 1024, n / 1048576, pa * 1024 / n }'
done
echo "times: medians of $runs runs; ratio: the median over runs of onsgmls's time over the reader's"
echo "(above 1: the reader is faster); memory: peak resident set of the process"
