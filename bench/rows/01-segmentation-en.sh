WORK="segmentation, boundaries only, EN (6 MB)"
REF="ICU BreakIterator, same text, same process"
UNIT="x throughput"
GOAL=">= 1.5"
TARGETS="textscan_segmentation_bench"
# The scanner's tokens without segment strings, against ICU's sentence boundaries.
round() {
  local ours icu
  ours=$(gbv textscan_segmentation_bench BM_EnglishScanOnly real_ms)
  icu=$(gbv textscan_segmentation_bench BM_EnglishIcu real_ms)
  ratio "$icu" "$ours"
}
