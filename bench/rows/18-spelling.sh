WORK="spelling only, 2,000 sentences of EN prose of Debian packages, a fresh session each round"
REF="Hunspell alone, freshly loaded, same words, same benchmark"
UNIT="x throughput"
GOAL=">= 0.95"
TARGETS="engines_grammar_bench"
round() { TQ_BENCH_PROSE_EN=$(prose_en) pair engines_grammar_bench BM_GcsSpellingProse BM_HunspellSpellingProse real_ms throughput; }
