#!/usr/bin/env bash
# Configures and builds the tree. Usage: scripts/build.sh [--all] [--sanitize|--tsan]
# --all builds the benchmarks too (the tests need none of them).
# TQ_JOBS limits the parallel jobs (default: every processor).
# Build folder: build/ (build-asan/ with --sanitize, build-tsan/ with --tsan).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build; extra=(); targets=()
if [ "${1:-}" = --all ]; then targets=(all benchmarks); shift; fi
case "${1:-}" in
  --sanitize) dir=build-asan; extra=(-DTQ_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug) ;;
  --tsan) dir=build-tsan; extra=(-DTQ_TSAN=ON -DCMAKE_BUILD_TYPE=Debug) ;;
  "") ;;
  *) echo "usage: $0 [--all] [--sanitize|--tsan]" >&2; exit 2 ;;
esac
# Configured once: the build files configure again by themselves when a CMake file changes.
[ -f "$dir/build.ninja" ] || cmake -S . -B "$dir" -G Ninja "${extra[@]}" >/dev/null
# The build's own output goes to stderr so that a caller taking the folder from stdout
# still shows a failing build's errors.
# Ninja straight away: a build with nothing to do costs only ninja's own check.
ninja -C "$dir" -j "${TQ_JOBS:-$(nproc)}" "${targets[@]}" >&2
echo "$dir"
