#!/usr/bin/env bash
# Builds the client library's fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs one of them.
# Usage: parlink2wemble/fuzz/run.sh html|config [seconds] [extra libFuzzer arguments...]
# Build output, data files and corpora go to build-fuzz/ at the top of the tree.
set -euo pipefail
cd "$(dirname "$0")/../.."
target="${1:?html or config}"
seconds="${2:-60}"
shift 2 || shift $#
out=build-fuzz
gen=$out/gen
mkdir -p "$gen" "$out/data" "$out/corpus-$target"

for l in textscan/*.l; do
  [ "$gen/$(basename "${l%.l}")_lex.cpp" -nt "$l" ] || flex -o "$gen/$(basename "${l%.l}")_lex.cpp" "$l"
done
for y in textscan/*.y; do
  [ "$gen/$(basename "${y%.y}")_parse.cpp" -nt "$y" ] || bison -o "$gen/$(basename "${y%.y}")_parse.cpp" "$y"
done
for scanner in line_marker english japanese; do
  generated="$gen/${scanner}_re2c.cpp"
  if [ ! "$generated" -nt "textscan/$scanner.re" ] || [ ! "$generated" -nt textscan/scan_defs.re ]; then
    re2c --conditions -W --no-generation-date --no-version -I textscan -o "$generated" "textscan/$scanner.re"
  fi
done
cp parlink2wemble/data/{html.cat,htmltran.tbl,htmlignr.tbl,htmlrmv.tbl} textscan/data/{non_end_abbrev.tbl,gen_abbrev.tbl} "$out/data/"
cp textscan/data/html.dtd "$out/data/cl_html.dtd"

flags=(-std=c++20 -O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -I. -I"$gen" -w
       $(pkg-config --cflags gio-2.0))
# Each source compiles to an object of its own once, and again only when it changed.
mkdir -p "$out/obj"
compile() {
  local source="$1" object="$out/obj/$(echo "$1" | tr / _).o"
  if [ ! -f "$object" ] || [ "$source" -nt "$object" ] || [ -n "$(find parlink2wemble textscan platform testing -name '*.h' -newer "$object" | head -1)" ]; then
    clang++ "${flags[@]}" -c "$source" -o "$object"
  fi
  echo "$object"
}
export -f compile; export out gen
objects=$(printf '%s\n' parlink2wemble/*.cpp textscan/*.cpp "$gen"/*.cpp platform/*.cpp platform/automation/*.cpp testing/engine_registration.cpp \
  parlink2wemble/fuzz/${target}_*fuzzer.cpp | FLAGS="${flags[*]}" xargs -P "${TQ_JOBS:-3}" -I{} bash -c 'flags=($FLAGS); compile "{}"')
binary=$out/plk_${target}_fuzzer
clang++ -fsanitize=fuzzer,address,undefined -o "$binary" $objects $(pkg-config --libs gio-2.0) -lexpat -lsqlite3 -ldl -lpthread

corpus=$out/corpus-$target
case "$target" in
  html)
    printf '\x04%s' "$(cat parlink2wemble/tests/data/page.html)" > "$corpus/seed_page"
    printf '\x07<p>A <b>big</b> <a href=x>cat</a>.<br>Two <i>x</i> &amp; y<p>%s' "$(printf '<b>w</b> %.0s' {1..40})" > "$corpus/seed_tags"
    printf '\x02<p>\x82\xb1\x82\xea\x82\xcd<b>\x83\x5c</b>\x82\xc5\x82\xb7\x81B' > "$corpus/seed_japanese"
    ;;
  config)
    cp parlink2wemble/data/Parlink2Wemble.xml "$corpus/seed_shipped"
    ;;
esac
PLK_FUZZ_DATA=$out/data "$binary" "$corpus" -artifact_prefix="$out/$target-" -max_total_time="$seconds" \
  -max_len=65536 -timeout=20 -rss_limit_mb=4096 "$@"
