#!/usr/bin/env bash
# Builds the vCard reader's fuzzer with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it.
# Usage: tq/core/fuzz/run.sh [seconds] [extra libFuzzer arguments...]
# Build output and the corpus go to build-fuzz/ at the top of the tree.
set -euo pipefail
cd "$(dirname "$0")/../../.."
seconds="${1:-60}"
shift || true
out=build-fuzz
mkdir -p "$out/vcard_corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer -I. -w \
  -o "$out/vcard_fuzzer" tq/core/fuzz/vcard_fuzzer.cpp tq/core/vcard_reader.cpp platform/codepage.cpp
# Seeds: the cards of the address book's tests.
printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Alice\r\nEMAIL;TYPE=INTERNET,pref:a@\r\n x.example\r\nEND:VCARD\r\n' \
  > "$out/vcard_corpus/v3"
printf 'BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=B1=B1=\r\n=E7=94=B0\r\nEMAIL;PREF:t@x.jp\r\nEND:VCARD\r\n' \
  > "$out/vcard_corpus/v21"
printf 'BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:T\\; x\r\nEMAIL;PREF=2:b@x\r\nEND:VCARD\r\n' > "$out/vcard_corpus/v4"
exec "$out/vcard_fuzzer" "$out/vcard_corpus" -artifact_prefix="$out/vcard-" \
  -max_total_time="$seconds" -max_len=4096 -timeout=20 -rss_limit_mb=4096 "$@"
