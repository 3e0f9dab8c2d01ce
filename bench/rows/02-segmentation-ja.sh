WORK="segmentation, boundaries only, JA (6 MB)"
REF="ICU BreakIterator, same text, same process"
UNIT="x throughput"
GOAL=">= 1.5"
TARGETS="textscan_segmentation_bench"
round() { pair textscan_segmentation_bench BM_JapaneseScanOnly BM_JapaneseIcu real_ms throughput; }
