#!/usr/bin/env bash
# Builds the bilingual-file fuzzer with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in its own build folder and runs it.
# Usage: tq/document/fuzz/run.sh [seconds] [extra libFuzzer arguments...]
# Build output and the corpus go to build-fuzz-document/ at the top of the tree.
set -euo pipefail
cd "$(dirname "$0")/../../.."
seconds="${1:-60}"
shift || true
out=build-fuzz-document
sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$out" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQ_BUILD_TESTS=OFF -DTQ_BUILD_BENCHMARKS=OFF -DTQ_FUZZ=ON \
  -DCMAKE_C_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS="$sanitizers" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$out" -j "${TQ_JOBS:-$(nproc)}" --target bilingual_file_fuzzer

mkdir -p "$out/corpus"
[ -n "$(ls -A "$out/corpus")" ] || TQ_FUZZ_SEEDS="$out/corpus" "$out/bin/bilingual_file_fuzzer"
"$out/bin/bilingual_file_fuzzer" "$out/corpus" -artifact_prefix="$out/" -max_total_time="$seconds" \
  -max_len=16384 -timeout=20 -rss_limit_mb=4096 "$@"
