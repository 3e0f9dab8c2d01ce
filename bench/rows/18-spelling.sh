WORK="spelling only, in process"
REF="Hunspell alone in the same benchmark"
UNIT="x throughput"
GOAL=">= 0.95"
TARGETS="engines_grammar_bench"
round() { pair engines_grammar_bench BM_GcsSpellingOnly BM_HunspellSpellingOnly real_ms throughput; }
