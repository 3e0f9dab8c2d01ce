#!/usr/bin/env bash
# Builds the dictionary fuzzers with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for the given time.
# Usage: tq/dictionary/fuzz/run.sh [seconds per target] [extra libFuzzer arguments...]
# Build output and the corpora go to build-fuzz/ at the top of the tree.
set -euo pipefail
cd "$(dirname "$0")/../../.."
seconds="${1:-60}"
shift || true
out=build-fuzz/dictionary
mkdir -p "$out"

flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -I. -w)
sources=(tq/dictionary/*.cpp tq/core/sjis_chars.cpp tq/core/dialog_text_utils.cpp platform/codepage.cpp platform/cstring.cpp)
for target in entry_image_fuzzer source_parser_fuzzer; do
  clang++ "${flags[@]}" -o "$out/$target" "tq/dictionary/fuzz/$target.cpp" "${sources[@]}"
done

# Seeds: a few entries of the source syntax and of user-dictionary lines.
mkdir -p "$out/corpus_source" "$out/corpus_image"
printf '*\x8f\x91\x82\xad/V/K5/\n+ 1/HUM/\x82\xaa (2/\x82\xf0)\n= 1 write/V/IT=writes,wrote,written,writing/ 2\n*\x8c\xa2 = dog/N/IT=dogs/C/\n' > "$out/corpus_source/seed_source"
printf 'run (v:+vb1,0990,ran,run) :[HUM]\x91\x96\x82\xe9(r):NG: [SN][OV]M{x} <up[V]{x}>\n' > "$out/corpus_source/seed_line"
printf '\x00\x00\x00' > "$out/corpus_image/seed_patch"

for target in entry_image_fuzzer source_parser_fuzzer; do
  corpus="$out/corpus_source"
  [ "$target" = entry_image_fuzzer ] && corpus="$out/corpus_image"
  "$out/$target" "$corpus" -artifact_prefix="$out/$target-" -max_total_time="$seconds" -max_len=40000 -timeout=20 -rss_limit_mb=4096 "$@"
done
