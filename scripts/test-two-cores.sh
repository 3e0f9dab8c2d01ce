#!/usr/bin/env bash
# Times the README's test command as CI runs it on a two-core machine: a fresh clone of
# this repository's HEAD, no compiler cache, pinned to two processors (default 0,1;
# TQ_CORES=2,3 picks others). Usage: scripts/test-two-cores.sh [folder]
# The clone goes to the folder (default: a new temporary one) and stays there with its
# build; the whole output is in <folder>/two-cores.log, the times at its end.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
cores=${TQ_CORES:-0,1}
dir=${1:-$(mktemp -d -t tq-two-cores.XXXXXX)}
[ -e "$dir/.git" ] && { echo "$dir already holds a clone" >&2; exit 2; }
branch=$(git -C "$src" symbolic-ref -q --short HEAD || true)
git clone -q ${branch:+--branch "$branch"} "$src" "$dir"
cd "$dir"
log=$dir/two-cores.log
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER TQ_JOBS
export CCACHE_DISABLE=1
start=$(date +%s)
rc=0
/usr/bin/time -v taskset -c "$cores" bash scripts/test.sh >"$log" 2>&1 || rc=$?
end=$(date +%s)
# The build ends where CTest starts.
tests_start=$(date -d "$(sed -n 's/^Start testing: //p' build/Testing/Temporary/LastTest.log 2>/dev/null | head -n 1)" +%s 2>/dev/null || echo "$end")
{
  echo "two cores ($cores), fresh clone of $(git rev-parse --short HEAD): exit $rc"
  echo "total $(( (end - start) / 60 )) min $(( (end - start) % 60 )) s," \
       "build $(( (tests_start - start) / 60 )) min, tests $(( (end - tests_start) / 60 )) min"
  # The ten slowest compile steps and tests, for the next round of trimming.
  python3 - build <<'PY' || true
import re, sys
build = sys.argv[1]
steps = {}
for line in open(build + "/.ninja_log"):
    if not line.startswith("#"):
        start, end, _, out, _ = line.rstrip("\n").split("\t")
        steps.setdefault((start, end), out)
print("slowest build steps:")
for (start, end), out in sorted(steps.items(), key=lambda x: int(x[0][0]) - int(x[0][1]))[:10]:
    print(f"  {(int(end) - int(start)) / 1000:7.1f} s  {out}")
try:
    text = open(build + "/Testing/Temporary/LastTest.log", errors="replace").read()
except OSError:
    sys.exit(0)
tests = re.findall(r"\n\d+/\d+ Test: (\S+)\n.*?Test time =\s*([\d.]+) sec", text, re.S)
print("slowest tests:")
for name, secs in sorted(tests, key=lambda t: -float(t[1]))[:10]:
    print(f"  {float(secs):7.1f} s  {name}")
PY
} | tee -a "$log"
exit $rc
