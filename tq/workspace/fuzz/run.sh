#!/usr/bin/env bash
# Builds a fuzzer of the workspace with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it: the script command ascfilter's file
# conversion, or with TQ_FUZZ_TARGET=copydata the reader of other programs' copy data.
# Usage: tq/workspace/fuzz/run.sh [seconds] [extra libFuzzer arguments...]
# Build output and the corpus go to build-fuzz/ at the top of the tree.
set -euo pipefail
cd "$(dirname "$0")/../../.."
seconds="${1:-60}"
shift || true
out=build-fuzz
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer -I. -w)
if [ "${TQ_FUZZ_TARGET:-ascfilter}" = copydata ]; then
  mkdir -p "$out/copy_data_corpus"
  clang++ "${flags[@]}" -o "$out/copy_data_fuzzer" tq/workspace/fuzz/copy_data_fuzzer.cpp \
    tq/workspace/requests/copy_data.cpp platform/paths.cpp platform/codepage.cpp platform/cstring.cpp
  # Seeds: a path, a mode, an unended number.
  printf '\x00/home/user/a.txt\x00' > "$out/copy_data_corpus/path"
  printf '\x02 2' > "$out/copy_data_corpus/mode"
  printf '\x0299999999999999999999' > "$out/copy_data_corpus/long_number"
  exec "$out/copy_data_fuzzer" -artifact_prefix="$out/copydata-" -max_total_time="$seconds" "$@" \
    "$out/copy_data_corpus"
fi
mkdir -p "$out/ascii_corpus"
clang++ "${flags[@]}" -o "$out/ascii_filter_fuzzer" tq/workspace/fuzz/ascii_filter_fuzzer.cpp \
  tq/workspace/script_view/ascii_filter.cpp tq/core/sjis_chars.cpp platform/paths.cpp platform/codepage.cpp \
  platform/cstring.cpp
# Seeds: a table with a text, and full-width and half-width text alone.
printf '# t\n\x93\xfa\tNichi\n\x96\x7b\tHon\n\0\x93\xfa\x96\x7b\x8c\xea\r\n\x82\x50\xa9\n' > "$out/ascii_corpus/table"
printf '\x82\x60\x82\x81\x81\x69\x81\x6a\xa4\xd1\x1a\n' > "$out/ascii_corpus/plain"
exec "$out/ascii_filter_fuzzer" "$out/ascii_corpus" -artifact_prefix="$out/ascii-" \
  -max_total_time="$seconds" -max_len=16384 -timeout=20 "$@"
