WORK="segmentation, boundaries only, JA (6 MB)"
REF="ICU BreakIterator, same text, same process"
UNIT="x throughput"
GOAL=">= 1.5"
TARGETS="textscan_segmentation_bench"
round() {
  local ours icu
  ours=$(gbv textscan_segmentation_bench BM_JapaneseScanOnly real_ms)
  icu=$(gbv textscan_segmentation_bench BM_JapaneseIcu real_ms)
  ratio "$icu" "$ours"
}
