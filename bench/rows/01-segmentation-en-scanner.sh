WORK="segmentation, the scanner alone (boundaries, no segments), EN, generated text (10 MB)"
REF="ICU BreakIterator, same text, same process"
UNIT="x throughput"
GOAL="-"
TARGETS="textscan_segmentation_bench"
# The scanner's tokens without segment strings, against ICU's sentence boundaries, in
# turns within one loop (the median of the pairs' ratios).
round() { gbv textscan_segmentation_bench BM_EnglishScanPaired ratio; }
