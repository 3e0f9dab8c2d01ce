#!/usr/bin/env bash
# Builds the engine server's fuzzers with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for the given time.
# Usage: engines/server/fuzz/run.sh [seconds per target] [extra libFuzzer arguments...]
# Build output and the corpora go to build-fuzz/engines/ at the top of the tree.
set -euo pipefail
cd "$(dirname "$0")/../../.."
seconds="${1:-60}"
shift || true
out=build-fuzz/engines
mkdir -p "$out/corpus_learning"

flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -I. -w)
clang++ "${flags[@]}" -o "$out/learning_dictionary_fuzzer" engines/server/fuzz/learning_dictionary_fuzzer.cpp \
  engines/server/learning_dictionary.cpp platform/atomic_file.cpp platform/regular_file.cpp tq/dictionary/disk_case.cpp

printf 'Orvanta learning dictionary 1\npen\t\x95\x4d\na\\tb\tx\\\\y\n' > "$out/corpus_learning/seed"
"$out/learning_dictionary_fuzzer" "$out/corpus_learning" -artifact_prefix="$out/learning_dictionary_fuzzer-" \
  -max_total_time="$seconds" -max_len=4096 -timeout=20 "$@"

# The compiled dictionary's reader, seeded with the test fixture's image when the build
# tree has its compiler.
mkdir -p "$out/corpus_edict_image"
clang++ "${flags[@]}" -o "$out/edict_image_fuzzer" engines/server/fuzz/edict_image_fuzzer.cpp engines/server/edict_image.cpp
if [ -x build/bin/tqedictc ]; then
  build/bin/tqedictc engines/server/tests/data/edict_fixture.euc "$out/corpus_edict_image/fixture"
fi
"$out/edict_image_fuzzer" "$out/corpus_edict_image" -artifact_prefix="$out/edict_image_fuzzer-" \
  -max_total_time="$seconds" -max_len=65536 -timeout=20 "$@"
