WORK="segmentation, the whole segmenter (segments out), EN prose of Debian packages (4 MB)"
REF="ICU BreakIterator, same text, same process"
UNIT="x throughput"
GOAL=">= 1.5"
TARGETS="textscan_segmentation_bench"
# Ours and ICU in turns within one loop (the median of the pairs' ratios).
round() { TQ_BENCH_PROSE_EN=$(prose_en) gbv textscan_segmentation_bench BM_EnglishProsePaired ratio; }
