#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite on a private
# session bus and an Xvfb display. Usage: scripts/test.sh [--sanitize|--tsan] [ctest args...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
mode=()
case "${1:-}" in --sanitize|--tsan) mode=("$1"); shift ;; esac
dir=$(bash scripts/build.sh "${mode[@]}" | tail -n 1)
export NO_AT_BRIDGE=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$dir" --output-on-failure --timeout 300 -j "${TQ_JOBS:-$(nproc)}" "$@"
