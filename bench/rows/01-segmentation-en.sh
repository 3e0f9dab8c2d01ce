WORK="segmentation, boundaries only, EN (6 MB)"
REF="ICU BreakIterator, same text, same process"
UNIT="x throughput"
GOAL=">= 1.5"
TARGETS="textscan_segmentation_bench"
# The scanner's tokens without segment strings, against ICU's sentence boundaries.
round() { pair textscan_segmentation_bench BM_EnglishScanOnly BM_EnglishIcu real_ms throughput; }
