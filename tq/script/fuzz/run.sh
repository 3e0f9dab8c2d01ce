#!/usr/bin/env bash
# Builds the script fuzzers with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs one of them.
# Usage: tq/script/fuzz/run.sh compiler|pattern [seconds] [extra libFuzzer arguments...]
# Build output and the corpora go to build-fuzz/ at the top of the tree.
set -euo pipefail
cd "$(dirname "$0")/../../.."
target="${1:?usage: $0 compiler|pattern [seconds]}"
seconds="${2:-60}"
shift 2 || shift $#
out=build-fuzz
mkdir -p "$out/script_corpus" "$out/pattern_corpus"

sources=(tq/script/*.cpp tq/script/regex/regexp.cpp
  tq/core/sjis_chars.cpp tq/core/message_display.cpp tq/core/message_format.cpp
  tq/core/core_message_texts.cpp tq/core/error_codes.cpp tq/core/builtin_messages.cpp
  platform/codepage.cpp platform/cstring.cpp platform/message_ui.cpp platform/string_table.cpp
  platform/profile.cpp platform/registry.cpp platform/registry_text.cpp
  platform/paths.cpp platform/atomic_file.cpp platform/file_lock.cpp platform/regular_file.cpp)
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer -I. -w)

case "$target" in
  compiler)
    clang++ "${flags[@]}" -o "$out/script_compiler_fuzzer" tq/script/fuzz/script_compiler_fuzzer.cpp \
      "${sources[@]}" -lsqlite3
    # Seeds: the scripts the tests run.
    for f in tq/script/tests/data/*.usc; do
      iconv -f UTF-8 -t CP932 "$f" | tail -n +2 > "$out/script_corpus/$(basename "$f")"
    done
    printf '$i=0\nwhile($i<10){\n if($i==5){\n  break\n }else{\n  $s=$s."x".$i\n }\n $i=$i+1\n}\nalert($s)\nexit0\n' \
      > "$out/script_corpus/loop"
    exec "$out/script_compiler_fuzzer" "$out/script_corpus" -artifact_prefix="$out/script-" \
      -max_total_time="$seconds" -max_len=8192 -timeout=20 -rss_limit_mb=4096 "$@"
    ;;
  pattern)
    clang++ "${flags[@]}" -o "$out/pattern_script_fuzzer" tq/script/fuzz/pattern_script_fuzzer.cpp \
      "${sources[@]}" -lsqlite3
    iconv -f UTF-8 -t CP932 tq/script/tests/data/tidy.sed > "$out/pattern_corpus/tidy"
    printf '/a/,/c/{\ns/(a|b)+/[&]/g\n}\n:x\n$!N\n/\\n$/bx\ns/\\<x\\>/\\1/\np\n/q/q\n' > "$out/pattern_corpus/mix"
    exec "$out/pattern_script_fuzzer" "$out/pattern_corpus" -artifact_prefix="$out/pattern-" \
      -max_total_time="$seconds" -max_len=4096 -timeout=20 -rss_limit_mb=4096 "$@"
    ;;
  *) echo "usage: $0 compiler|pattern [seconds]" >&2; exit 2 ;;
esac
