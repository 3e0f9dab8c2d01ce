#!/usr/bin/env bash
# Builds the registration-page fuzzer with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for the given time.
# Usage: tq/dictionary_ui/fuzz/run.sh [seconds] [extra libFuzzer arguments...]
set -euo pipefail
cd "$(dirname "$0")/../../.."
seconds="${1:-60}"
shift || true
out=build-fuzz/dictionary_ui
mkdir -p "$out/corpus"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -I. -w)
pages=(reg_panel_model combo_item_binder page_text pattern_slot_page case_feature_page reg_pos_page
       reg_english_pages reg_japanese_pages reg_page_host name_tables sjis_literal entry_formatter lookup_labels)
sources=()
for name in "${pages[@]}"; do sources+=("tq/dictionary_ui/$name.cpp"); done
clang++ "${flags[@]}" -o "$out/reg_pages_fuzzer" tq/dictionary_ui/fuzz/reg_pages_fuzzer.cpp "${sources[@]}" \
  tq/dictionary/*.cpp tq/core/sjis_chars.cpp tq/core/sjis_string.cpp tq/core/dialog_text_utils.cpp \
  platform/codepage.cpp platform/cstring.cpp
# Seeds: lines of every page of both directions (the selector byte first).
printf '\x02take(v,*):\x8e\xe6\x82\xe9::[ON<HUMAN>]{\x82\xf0}[P(with)N]{\x82\xc6}' > "$out/corpus/verb"
printf '\x00take(n,*):[HUMAN]\x8e\xe6\x82\xe9:N:[=N]{\x82\xe0}' > "$out/corpus/noun"
printf '\x0atake(prep):\x8e\xe6\x82\xe9::[-N][ON]' > "$out/corpus/prep"
printf '\x03 +1/\x82\xaa 2/\x82\xf0\n =1 eat/V/PAS/ up 2' > "$out/corpus/je_verb"
printf '\x01 +$/PROPER/THI/\n =car/N/DE=bus/NI=train/C/DEF/' > "$out/corpus/je_noun"
"$out/reg_pages_fuzzer" "$out/corpus" -max_total_time="$seconds" -max_len=1200 "$@"
