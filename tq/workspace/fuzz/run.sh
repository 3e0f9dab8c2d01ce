#!/usr/bin/env bash
# Builds the copy-data fuzzer with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it.
# Usage: tq/workspace/fuzz/run.sh [seconds] [extra libFuzzer arguments...]
# Build output and the corpus go to build-fuzz/ at the top of the tree.
set -euo pipefail
cd "$(dirname "$0")/../../.."
seconds="${1:-60}"
shift || true
out=build-fuzz
mkdir -p "$out/copy_data_corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer -I. -w \
  -o "$out/copy_data_fuzzer" tq/workspace/fuzz/copy_data_fuzzer.cpp tq/workspace/copy_data.cpp \
  platform/cstring.cpp
# Seeds: a path, a mode, an unended number.
printf '\x00/home/user/a.txt\x00' > "$out/copy_data_corpus/path"
printf '\x02 2' > "$out/copy_data_corpus/mode"
printf '\x0299999999999999999999' > "$out/copy_data_corpus/long_number"
"$out/copy_data_fuzzer" -max_total_time="$seconds" "$@" "$out/copy_data_corpus"
