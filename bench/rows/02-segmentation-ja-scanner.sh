WORK="segmentation, boundaries only, JA (6 MB)"
REF="ICU BreakIterator, same text, same process"
UNIT="x throughput"
GOAL=">= 1.5"
TARGETS="textscan_segmentation_bench"
# The scanner's tokens without segment strings, against ICU's sentence boundaries, in
# turns within one loop (the median of the pairs' ratios).
round() { gbv textscan_segmentation_bench BM_JapaneseScanPaired ratio; }
