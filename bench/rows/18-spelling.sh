WORK="spelling only, in process"
REF="Hunspell alone in the same benchmark"
UNIT="x throughput"
GOAL=">= 0.95"
TARGETS="engines_grammar_bench"
round() {
  local ours ref
  ours=$(gbv engines_grammar_bench BM_GcsSpellingOnly real_ms)
  ref=$(gbv engines_grammar_bench BM_HunspellSpellingOnly real_ms)
  ratio "$ref" "$ours"
}
