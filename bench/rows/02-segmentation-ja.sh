WORK="segmentation, the whole segmenter (segments out), JA prose of a Debian package (4 MB)"
REF="ICU BreakIterator, same text, same process"
UNIT="x throughput"
GOAL=">= 1.5"
TARGETS="textscan_segmentation_bench"
# Ours and ICU in turns within one loop (the median of the pairs' ratios).
round() { TQ_BENCH_PROSE_JA=$(prose_ja) gbv textscan_segmentation_bench BM_JapaneseProsePaired ratio; }
