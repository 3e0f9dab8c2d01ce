#!/usr/bin/env bash
# Builds one of the textscan fuzzers with clang (libFuzzer and AddressSanitizer) and runs
# it: the SGML reader's, the segmenters' with TQ_FUZZ_TARGET=segmentation, or with
# TQ_FUZZ_TARGET=instance the instance parser's against the yacc reference of its grammar.
# Usage: textscan/fuzz/run.sh [seconds] [extra libFuzzer arguments...]
# Build output and the corpus go to build-fuzz/ at the top of the tree.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-60}"
shift || true
target="${TQ_FUZZ_TARGET:-sgml}"
out=build-fuzz
gen=$out/gen
rm -rf "$gen"  # no generated file of an older tree stays
mkdir -p "$gen" "$out/corpus"

for l in textscan/*.l; do
  flex -o "$gen/$(basename "${l%.l}")_lex.cpp" "$l"
done
for y in textscan/*.y; do
  bison -o "$gen/$(basename "${y%.y}")_parse.cpp" "$y"
done
for scanner in line_marker english japanese; do
  re2c --conditions -W --no-generation-date --no-version -I textscan \
    -o "$gen/${scanner}_re2c.cpp" "textscan/$scanner.re"
done

flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer -I. -w)
sources=(textscan/*.cpp "$gen"/*.cpp platform/codepage.cpp platform/cstring.cpp platform/regular_file.cpp)

if [ "$target" = segmentation ]; then
  clang++ "${flags[@]}" -o "$out/segmentation_fuzzer" textscan/fuzz/segmentation_fuzzer.cpp "${sources[@]}"
  mkdir -p "$out/seg_corpus"
  printf '\x00The end.  Dr. Smith said e.g. this.\n\nSECTION 1\n\n1. Item\n\tTabbed\tline\n\\A{In.\\} \\| x' > "$out/seg_corpus/seed_english"
  printf '\x0b<p>Tagged &amp; <b>text</b>.</p>\n' > "$out/seg_corpus/seed_markup"
  printf '\x04\x8d\xa1\x93\xfa\x82\xcd\x89\x4a\x82\xc5\x82\xb7\x81\x42\n\n\x81\x45\x8d\x80\n' > "$out/seg_corpus/seed_japanese"
  exec "$out/segmentation_fuzzer" "$out/seg_corpus" -artifact_prefix="$out/" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=4096 "$@"
fi

if [ "$target" = instance ]; then
  mkdir -p "$out/gen_ref" "$out/instance_corpus"
  bison -o "$out/gen_ref/bisonref_sgml_instance_parse.cpp" textscan/tests/bison_reference/bison_sgml_instance.y
  clang++ "${flags[@]}" -o "$out/sgml_instance_parser_fuzzer" textscan/fuzz/sgml_instance_parser_fuzzer.cpp \
    "$out/gen_ref/bisonref_sgml_instance_parse.cpp" "${sources[@]}"
  cp textscan/tests/data/html/*.html textscan/tests/data/instance/*.html "$out/instance_corpus/"
  exec "$out/sgml_instance_parser_fuzzer" "$out/instance_corpus" -artifact_prefix="$out/" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=4096 "$@"
fi

clang++ "${flags[@]}" -o "$out/sgml_reader_fuzzer" textscan/fuzz/sgml_reader_fuzzer.cpp "${sources[@]}"
# Seeds: the shipped HTML DTD with a small page, and a tiny DTD of its own.
{ cat textscan/data/html.dtd; printf '\n%%%%\n<!DOCTYPE HTML><title>t</title><p>a <b>b</b><table><tr><td>x</table>\n'; } > "$out/corpus/seed_html"
printf '<!ENTITY %% e "INCLUDE"><![ %%e; [<!ELEMENT A - O (#PCDATA|B)* +(I)>]]><!ELEMENT (B|I) - - EMPTY>\n%%%%\n<!DOCTYPE A><a>x<b><i><!-- c -->&amp;</a>\n' > "$out/corpus/seed_small"
printf '<!ENTITY %% p PUBLIC "-//F//DTD P//EN">%%p;<!ELEMENT SCRIPT - - CDATA>\n%%%%\n<!DOCTYPE A><a><script>w("<b>x</b>")</script></a>\n%%%%\nPUBLIC "-//F//DTD P//EN" "fuzz.dtd" -- c -- CATALOG "fuzz.cat"\n' > "$out/corpus/seed_catalogue"

"$out/sgml_reader_fuzzer" "$out/corpus" -artifact_prefix="$out/" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=4096 "$@"
