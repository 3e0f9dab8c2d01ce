#!/usr/bin/env bash
# Builds the dictionary fuzzers with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for the given time.
# Usage: tq/dictionary/fuzz/run.sh [seconds per target] [extra libFuzzer arguments...]
# Build output and the corpora go to build-fuzz/ at the top of the tree; the targets
# over dictionary files read the shipped system tables from tq/dictionary/data.
set -euo pipefail
cd "$(dirname "$0")/../../.."
seconds="${1:-60}"
shift || true
out=build-fuzz/dictionary
mkdir -p "$out"

targets=(entry_image_fuzzer source_parser_fuzzer value_record_fuzzer user_dictionary_fuzzer
         compiled_dictionary_fuzzer record_db_fuzzer irregular_forms_fuzzer journal_fuzzer)
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -I. -w)
sources=(tq/dictionary/*.cpp tq/core/sjis_chars.cpp tq/core/dialog_text_utils.cpp platform/codepage.cpp platform/cstring.cpp
         platform/regular_file.cpp)
for target in "${targets[@]}"; do
  clang++ "${flags[@]}" -o "$out/$target" "tq/dictionary/fuzz/$target.cpp" "${sources[@]}"
done

# Seeds: a few entries of the source syntax and of user-dictionary lines; the file
# fuzzers start from damage-free inputs.
mkdir -p "$out/corpus_source" "$out/corpus_image" "$out/corpus_record" "$out/corpus_files"
printf '*\x8f\x91\x82\xad/V/K5/\n+ 1/HUM/\n= 1 write/V/IT=writes,wrote,written,writing/ 2\n*\x8c\xa2 = dog/N/IT=dogs/C/\n' > "$out/corpus_source/seed_source"
printf 'run (v:+it1,0000) :[HUM]\x91\x96\x82\xe9(r):NG: [SN][OV]M{x} <up[V]{x}>\n' > "$out/corpus_source/seed_line"
printf '\x00\x00\x00' > "$out/corpus_image/seed_patch"
# A value record: one block (a noun) with one translation.
printf '\x2c\x00\x0c\x00\x24\x00\x24\x00\x24\x00\x01\x00\x00\x01\x00\x00''\x00\x00\x00\x00\x30\x00\x00\x00\x00\x00\x01\x00''nous\x00\x00\x00X\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x04\x00\x00\x00\x00\x00''dog\x00x\x00\x00\x00' > "$out/corpus_record/seed_record"
printf '\x00\xff' > "$out/corpus_files/seed_value"
printf '\x01\xff' > "$out/corpus_files/seed_index"
printf '\x02\xff' > "$out/corpus_files/seed_third"

for target in "${targets[@]}"; do
  case "$target" in
    source_parser_fuzzer) corpus="$out/corpus_source" ;;
    entry_image_fuzzer) corpus="$out/corpus_image" ;;
    value_record_fuzzer) corpus="$out/corpus_record" ;;
    *) corpus="$out/corpus_files_$target"; mkdir -p "$corpus"; cp -n "$out"/corpus_files/* "$corpus"/ ;;
  esac
  "$out/$target" "$corpus" -artifact_prefix="$out/$target-" -max_total_time="$seconds" -max_len=40000 -timeout=20 -rss_limit_mb=4096 "$@"
done
