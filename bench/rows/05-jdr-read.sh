WORK=".JDR read, 9,999 sentences (5 MB); ours in process"
REF="cat of the file, whole process"
UNIT="x time"
GOAL="<= 1.5"
TARGETS="tq_document_files_bench"
setup() { keep_jdr; }
round() {
  local ours ref
  ours=$(gbv tq_document_files_bench BM_ReadBilingualFile real_ms)
  ref=$(wall_ms cat "$ROW_TMP/bench.JDR")
  ratio "$ours" "$ref"
}
