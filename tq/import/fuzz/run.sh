#!/usr/bin/env bash
# Builds the import fuzzer with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it.
# Usage: tq/import/fuzz/run.sh [seconds] [extra libFuzzer arguments...]
# Build output goes to build-fuzz/import/, the corpus to build-fuzz/import-corpus/.
set -euo pipefail
cd "$(dirname "$0")/../../.."
seconds="${1:-60}"
shift || true
out=build-fuzz/import
corpus=build-fuzz/import-corpus
mkdir -p "$out" "$corpus"

CC=clang CXX=clang++ cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DTQ_BUILD_TESTS=OFF -DTQ_BUILD_BENCHMARKS=OFF -DTQ_IMPORT_FUZZ=ON \
  -DCMAKE_C_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -O1" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$out" -j "${TQ_JOBS:-$(nproc)}" --target tq_import_fuzzer

# Seeds, one per reader (the first byte chooses it): exchange files built by hand, and
# the bilingual text forms.
seed() { printf "$2" > "$corpus/$1"; }
header() {  # a 192-byte header: version 3, sub-version 2, the maker, attribute size 4,
            # a record list of $1 records at offset 192
  printf '\0\0\0\0\3\2\0\0ULMA Inc. Tokyo\0\4\0\0\0\0\0'
  head -c 32 /dev/zero
  printf '\0\0'
  printf '\0\0\0\0\300\0\0\0'; printf "\\$(printf %o "$1")\\0\\0\\0\\0\\0\\0\\0"
  head -c $((16 * 4 + 48)) /dev/zero
}
record() {  # kind 1, source "a", translation "b", no payloads: 16 + 4 + 2 + 2 = 24 bytes
  printf '\30\0\0\0\0\0\0\0\1\0\2\0\2\0\0\0\0\0\0\0a\0b\0'
}
{ printf '\0'; header 2; record; record; } > "$corpus/binary"
{ printf '\2'; header 1; record; } > "$corpus/binary_import"
seed text_form '\1OltrexJE\n3 0\nx\n0 64\nabc\ndef\n1 0\nsrc\ntrn\n'
seed records '\3--/H\nsource one\ntranslation one\n--/M\nsource two\n\n'
seed pairs '\53#TQ 01\nsource\ntranslation\n#L\nnext\n#R\nlast\n'
seed alternating '\4one\r\ntwo\r\nthree\r\nfour\r\n'

"$out/bin/tq_import_fuzzer" "$corpus" -artifact_prefix="$out/" \
  -max_total_time="$seconds" -max_len=16384 -timeout=20 -rss_limit_mb=4096 "$@"
